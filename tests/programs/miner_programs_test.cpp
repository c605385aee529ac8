// The built miner programs as a user gets them: what their files export and link, and what a
// failed GPU set-up shows in the pool's record when the program runs against the stand-in pool
// library with its demo job.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "elf_file.h"
#include "support/child_process.h"

extern char** environ;

namespace zuro::testing {
namespace {

using Clock = std::chrono::steady_clock;

struct Program {
  const char* name;
  const char* path;  // empty when the program is not built here
};

const Program kCpuProgram{"zuro_miner", ZURO_MINER_PATH};
const Program kGpuProgram{"zuro_miner_cuda", ZURO_MINER_CUDA_PATH};

// The programs this build made, with a skip reason for the one it did not.
std::vector<Program> built_programs() {
  std::vector<Program> programs{kCpuProgram};
  if (std::string(kGpuProgram.path).empty()) {
    std::printf("zuro_miner_cuda is not built here (nvcc not found or ZURO_CUDA=OFF): only zuro_miner is checked\n");
  } else {
    programs.push_back(kGpuProgram);
  }
  return programs;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(MinerProgramSymbols, ExportTheGpuPreferenceWithValueOne) {
  for (const Program& program : built_programs()) {
    SCOPED_TRACE(program.name);
    const ElfFile file(program.path);
    ASSERT_TRUE(file.ok()) << program.path;
    std::optional<ElfSymbol> exported;
    for (const ElfSymbol& symbol : file.dynamic_symbols())
      if (symbol.name == "NvOptimusEnablementCuda" && symbol.section != SHN_UNDEF) exported = symbol;
    ASSERT_TRUE(exported.has_value()) << "not in the dynamic symbol table";
    EXPECT_EQ(exported->binding, STB_GLOBAL);
    EXPECT_EQ(exported->type, STT_OBJECT);
    EXPECT_EQ(exported->size, 4u);
    const auto bytes = file.bytes_at(exported->value, 4);
    ASSERT_TRUE(bytes.has_value()) << "no initialised bytes at its address";
    EXPECT_EQ(*bytes, (std::vector<uint8_t>{1, 0, 0, 0}));
  }
}

// The CPU layer's code lives in namespace zuro::cuda_cpu; the real runtime registers the
// device code of every nvcc-compiled file through __cudaRegisterFatBinary.
TEST(MinerProgramSymbols, LinkTheRuntimeTheyAreBuiltFor) {
  for (const Program& program : built_programs()) {
    SCOPED_TRACE(program.name);
    const ElfFile file(program.path);
    ASSERT_TRUE(file.ok()) << program.path;
    const auto symbols = file.static_symbols();
    ASSERT_FALSE(symbols.empty()) << "the program has no symbol table (stripped?)";
    bool cpu_layer = false;
    bool real_runtime = false;
    for (const ElfSymbol& symbol : symbols) {
      if (symbol.section == SHN_UNDEF) continue;
      if (contains(symbol.name, "8cuda_cpu")) cpu_layer = true;
      if (symbol.name == "__cudaRegisterFatBinary") real_runtime = true;
    }
    bool shared_runtime = false;
    for (const std::string& library : file.needed_libraries())
      if (library.rfind("libcudart", 0) == 0 || library.rfind("libcuda.", 0) == 0) shared_runtime = true;
    const bool gpu = program.path == kGpuProgram.path;
    EXPECT_EQ(cpu_layer, !gpu) << "code of the CPU layer";
    EXPECT_EQ(real_runtime, gpu) << "the CUDA runtime";
    // The GPU program carries the runtime itself and needs only the driver, loaded at run time.
    EXPECT_FALSE(shared_runtime);
  }
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Lines of the record holding the part.
std::vector<std::string> lines_with(const std::string& text, const std::string& part) {
  std::vector<std::string> found;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (contains(line, part)) found.push_back(line);
  return found;
}

// User and system CPU time of a process so far, in clock ticks.
long cpu_ticks(pid_t pid) {
  const std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
  const size_t name_end = stat.rfind(')');
  if (name_end == std::string::npos) return -1;
  std::istringstream fields(stat.substr(name_end + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stol(field);
    if (i == 15) stime = std::stol(field);
  }
  return utime + stime;
}

struct SetupFailureCase {
  const char* what;
  Program program;
  std::vector<std::string> environment;
  std::vector<std::string> reasons;  // the ERROR line names one of these
};

void PrintTo(const SetupFailureCase& c, std::ostream* out) { *out << c.what; }

class SetupFailureTest : public ::testing::TestWithParam<SetupFailureCase> {};

// The stand-in pool's demo job with the record in a fresh folder, as scripts/run gives it.
TEST_P(SetupFailureTest, IsOneErrorLineWithTheReasonThenTheMinerWaitsIdle) {
  const SetupFailureCase& c = GetParam();
  if (std::string(c.program.path).empty())
    GTEST_SKIP() << c.program.name << " is not built here (nvcc not found or ZURO_CUDA=OFF)";
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("zuro_setup_failure_" + std::to_string(getpid()) + "_" + c.what);
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::string config = (folder / "demo-pool.conf").string();
  const std::string record = (folder / "pool-record.txt").string();
  std::ofstream(config) << "minerName=zuro-demo-miner\npool.recordFile=" << record << "\n";
  std::vector<std::string> environment = c.environment;
  environment.push_back("ZURO_POOL_CONFIG=" + config);

  std::vector<std::string> full = environment_without("ZURO_");
  full.insert(full.end(), environment.begin(), environment.end());
  ChildProcess miner(c.program.path, full, (folder / "output.txt").string());
  // The proving key comes first (seconds); every failure here comes before the table of multiples.
  const auto deadline = Clock::now() + std::chrono::seconds(90);
  std::vector<std::string> errors;
  while (Clock::now() < deadline && miner.running()) {
    errors = lines_with(read_file(record), "ERROR ");
    if (!errors.empty()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  const std::string output = read_file((folder / "output.txt").string());
  ASSERT_TRUE(miner.running()) << "the miner ended:\n" << output;
  const bool gpu = std::string(c.program.path) == kGpuProgram.path;
  if (gpu && !lines_with(read_file(record), "NOTICE id=").empty())
    GTEST_SKIP() << "a CUDA device is listed here: the GPU program's set-up need not fail";
  ASSERT_EQ(errors.size(), 1u) << output;
  bool named = false;
  for (const std::string& reason : c.reasons) named = named || contains(errors[0], "ERROR GPU set up fail: " + reason);
  EXPECT_TRUE(named) << errors[0];

  // Idle: next to no CPU time over two seconds, and still no other error or notice of success.
  const long before = cpu_ticks(miner.pid());
  std::this_thread::sleep_for(std::chrono::seconds(2));
  const long used = cpu_ticks(miner.pid()) - before;
  EXPECT_LE(used, sysconf(_SC_CLK_TCK) / 5) << "clock ticks used while waiting";
  EXPECT_TRUE(miner.running());
  const std::string text = read_file(record);
  EXPECT_EQ(lines_with(text, "ERROR ").size(), 1u) << text;
  EXPECT_TRUE(lines_with(text, "Prover set up").empty()) << text;
  EXPECT_EQ(lines_with(text, "NOTICE No proving until the GPU is set up; next try in 60 s").size(), 1u) << text;
  // The device line is never empty and never ends in a line break.
  for (const std::string& line : lines_with(text, "NOTICE")) {
    EXPECT_NE(line.substr(line.size() - 7), " NOTICE") << line;
    EXPECT_FALSE(contains(line, "\\n")) << line;
  }
  // The prover's own line stays on standard error.
  EXPECT_TRUE(contains(output, "Failed init coinbase_puzzle: init msm error ")) << output;
  std::filesystem::remove_all(folder);
}

const std::string kOutOfMemory = "cudaMalloc(&d_ptr, n * sizeof(T))@218 failed: out of memory";

INSTANTIATE_TEST_SUITE_P(
    MinerPrograms, SetupFailureTest,
    ::testing::Values(
        SetupFailureCase{
            "gpu_program_without_driver",
            kGpuProgram,
            {},
            {"CUDA driver version is insufficient for CUDA runtime version", "no CUDA-capable device is detected"}},
        SetupFailureCase{"cpu_layer_without_device",
                         kCpuProgram,
                         {"ZURO_CUDA_CPU_DEVICE_COUNT=0"},
                         {"no CUDA-capable device is detected"}},
        SetupFailureCase{
            "cpu_layer_memory_cap", kCpuProgram, {"ZURO_CUDA_CPU_TOTAL_MEMORY=2000000000"}, {kOutOfMemory}},
        SetupFailureCase{
            "cpu_layer_failed_allocation", kCpuProgram, {"ZURO_CUDA_CPU_FAIL=cudaMalloc:1:2"}, {kOutOfMemory}}),
    [](const ::testing::TestParamInfo<SetupFailureCase>& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace zuro::testing
