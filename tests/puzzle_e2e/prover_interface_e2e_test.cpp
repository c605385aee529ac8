// The prover interface end to end on the CPU layer, called as the miner host calls it:
// context, pool, verifier and GPU set-up once (which builds the full table of multiples), then
// jobs from payload texts. The GPU search and the CPU proof must agree nonce by nonce.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "gpu/cpu_runtime/layer_control.h"
#include "puzzle/capi/prover_records.h"
#include "puzzle/capi/zuro_prover.h"

namespace {

// The reference payload (degree 8191) of the puzzle tests' vectors.
std::string reference_payload() {
  std::ifstream in(ZURO_TEST_DATA_DIR "/puzzle_vectors.txt");
  std::string key, value;
  while (in >> key >> value)
    if (key == "payload") return value;
  ADD_FAILURE() << "no payload in puzzle_vectors.txt";
  return {};
}

// The payload with its degree (bytes 36..39, LE) or epoch number (bytes 0..3) replaced.
std::string with_u32_at(std::string payload, std::size_t byte_offset, uint32_t value) {
  static const char digits[] = "0123456789abcdef";
  for (std::size_t i = 0; i < 4; ++i) {
    const uint8_t b = static_cast<uint8_t>(value >> (8 * i));
    payload[2 * (byte_offset + i)] = digits[b >> 4];
    payload[2 * (byte_offset + i) + 1] = digits[b & 15];
  }
  return payload;
}

struct Prover {
  VezozidContext* ctx = nullptr;
  ThreadPools* pools = nullptr;
  VerifyHandle* verifier = nullptr;
  std::string failed_init_stderr;
  int32_t failed_init_code = 0;
  uint32_t batch_after_failed_init = 0;

  Prover() {
    ctx = create_context();
    if (ctx == nullptr) std::abort();
    pools = create_thread_pools(ctx, "unused");
    verifier = create_verifier(ctx, "unused");
    if (pools == nullptr || verifier == nullptr) std::abort();
    // A GPU set-up that fails keeps the defaults; the next one may succeed.
    zuro::cuda_cpu::inject_failure("cudaMalloc", 1, cudaErrorMemoryAllocation);
    ::testing::internal::CaptureStderr();
    failed_init_code = init_context(ctx, 2, 64, 0x10000, 0);
    failed_init_stderr = ::testing::internal::GetCapturedStderr();
    batch_after_failed_init = ctx->batch.load();
    zuro::cuda_cpu::clear_injected_failures();
    if (init_context(ctx, 2, 8, -1, 0) != 0) std::abort();
  }
};

Prover& prover() {
  static Prover p;
  return p;
}

struct Found {
  std::mutex mutex;
  std::vector<std::pair<uint64_t, uint64_t>> items;
  ProveContext* pc = nullptr;
  std::size_t stop_after = 0;
};

void collect(void* user, uint64_t nonce, uint64_t target) {
  auto* found = static_cast<Found*>(user);
  std::lock_guard lock(found->mutex);
  found->items.emplace_back(nonce, target);
  if (found->items.size() >= found->stop_after) stop_proving(found->pc);
}

class ProverInterfaceEndToEnd : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { prover(); }
};

TEST_F(ProverInterfaceEndToEnd, AFailedGpuSetUpKeepsTheDefaults) {
  const Prover& p = prover();
  EXPECT_EQ(p.failed_init_code, -1);
  EXPECT_EQ(p.failed_init_stderr,
            "Failed init coinbase_puzzle: init msm error cudaMalloc(&d_ptr, n * sizeof(T))@218 failed: out of "
            "memory\n");
  EXPECT_EQ(p.batch_after_failed_init, 16u);
  EXPECT_EQ(p.ctx->batch.load(), 8u);
  EXPECT_EQ(p.ctx->parallel, 2u);
  EXPECT_EQ(p.ctx->affinity, -1);
}

TEST_F(ProverInterfaceEndToEnd, PayloadsThatCannotBeSearchedGiveNoProveContext) {
  const std::string payload = reference_payload();
  // Degree 4095 decodes, but its 8192 evaluations are refused by the GPU upload.
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(create_prove_context(prover().pools, with_u32_at(payload, 36, 4095).c_str()), nullptr);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "create_prove_context error: update epoch data error invalid argument\n");
  // A degree above 8191 and a text that is not hex are refused before any work, silently.
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(create_prove_context(prover().pools, with_u32_at(payload, 36, 0xFFFFFFF0).c_str()), nullptr);
  EXPECT_EQ(create_prove_context(prover().pools, "zz"), nullptr);
  EXPECT_EQ(create_prove_context(prover().pools, nullptr), nullptr);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

// The reason of a failed prove context is the calling thread's until its next call: a context
// made after a failure leaves no reason behind that would describe it.
TEST_F(ProverInterfaceEndToEnd, AProveContextFailureIsDescribedUntilTheNextContextIsMade) {
  const auto described = [] {
    char out[256];
    describe_prove_context_failure(out, sizeof out);
    return std::string(out);
  };
  const std::string payload = reference_payload();
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(create_prove_context(prover().pools, with_u32_at(payload, 36, 4095).c_str()), nullptr);
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(described(), "update epoch data error invalid argument");
  ProveContext* pc = create_prove_context(prover().pools, payload.c_str());
  ASSERT_NE(pc, nullptr);
  EXPECT_EQ(described(), "");
  destroy_prove_context(pc);
}

// Every nonce the GPU search reports keeps exactly its target when proved again on the CPU,
// and its solution verifies with the interface's codes.
TEST_F(ProverInterfaceEndToEnd, SearchedNoncesKeepTheirTargetsOnTheCpu) {
  Prover& p = prover();
  const std::string payload = reference_payload();
  ProveContext* pc = create_prove_context(p.pools, payload.c_str());
  ASSERT_NE(pc, nullptr);
  const uint64_t count_before = hash_count(p.pools);
  Found found;
  found.pc = pc;
  found.stop_after = 20;
  run_proving(pc, 0, 0, &collect, &found);
  ASSERT_GE(found.items.size(), 20u);
  const uint64_t tried = hash_count(p.pools) - count_before;
  EXPECT_EQ(tried % 8, 0u) << "the counter grows by the batch size";
  EXPECT_GE(tried, found.items.size());

  const std::string other_epoch = with_u32_at(payload, 0, 123456);
  for (std::size_t i = 0; i < 3; ++i) {
    const auto [nonce, target] = found.items[i];
    char out[300] = {};
    out[274] = 'X';
    ASSERT_EQ(prove_nonce(pc, nonce, out), target) << "nonce " << nonce;
    // Exactly 274 characters written, no terminator: the byte after them keeps its value.
    EXPECT_EQ(std::string(out, 274).find('\0'), std::string::npos);
    EXPECT_EQ(out[274], 'X');
    const std::string solution(out, 274);
    EXPECT_EQ(verify_solution(p.verifier, payload.c_str(), solution.c_str(), target), 0);
    if (target != UINT64_MAX) {
      EXPECT_EQ(verify_solution(p.verifier, payload.c_str(), solution.c_str(), target + 1), 1);
    }
    EXPECT_EQ(verify_solution(p.verifier, other_epoch.c_str(), solution.c_str(), 0), 2);
    EXPECT_EQ(verify_solution(p.verifier, payload.c_str(), solution.substr(1).c_str(), 0), -2);
    EXPECT_EQ(verify_solution(p.verifier, "x", "y", 0), -2);
    // A null text is one that does not decode.
    EXPECT_EQ(verify_solution(p.verifier, nullptr, solution.c_str(), 0), -2);
    EXPECT_EQ(verify_solution(p.verifier, payload.c_str(), nullptr, 0), -2);
    EXPECT_EQ(verify_solution(p.verifier, nullptr, nullptr, 0), -2);
    // The same proof claiming a hiding value never verifies.
    const std::string hiding = solution.substr(0, 272) + "01" + std::string(64, '0');
    EXPECT_EQ(verify_solution(p.verifier, payload.c_str(), hiding.c_str(), 0), 2);
  }
  destroy_prove_context(pc);
}

TEST_F(ProverInterfaceEndToEnd, AStopBeforeTheRunEndsItAtOnce) {
  Prover& p = prover();
  ProveContext* pc = create_prove_context(p.pools, reference_payload().c_str());
  ASSERT_NE(pc, nullptr);
  const uint64_t count_before = hash_count(p.pools);
  stop_proving(pc);
  Found found;
  found.pc = pc;
  found.stop_after = 1;
  run_proving(pc, 0, 0, &collect, &found);
  EXPECT_EQ(hash_count(p.pools), count_before);
  EXPECT_TRUE(found.items.empty());
  // The flag is false again: a timed run goes ahead and ends by itself.
  run_proving(pc, UINT64_MAX, 300, &collect, &found);
  EXPECT_GT(hash_count(p.pools), count_before);
  destroy_prove_context(pc);
}

TEST_F(ProverInterfaceEndToEnd, AFailingBatchEndsTheRunWithOneLine) {
  Prover& p = prover();
  ProveContext* pc = create_prove_context(p.pools, reference_payload().c_str());
  ASSERT_NE(pc, nullptr);
  zuro::cuda_cpu::inject_failure("cudaLaunchKernel", 1, cudaErrorLaunchFailure);
  Found found;
  found.pc = pc;
  found.stop_after = SIZE_MAX;
  ::testing::internal::CaptureStderr();
  run_proving(pc, UINT64_MAX, 0, &collect, &found);
  const std::string err = ::testing::internal::GetCapturedStderr();
  zuro::cuda_cpu::clear_injected_failures();
  EXPECT_EQ(err,
            "Failed run proving: msm cudaLaunchKernel((const void*)f, gridDim, blockDim, va_args, shared_sz, "
            "stream)@62 failed: unspecified launch failure\n");
  destroy_prove_context(pc);
}

// Every thread of the process back on `mask`.
void restore_process_mask(const cpu_set_t& mask) {
  DIR* dir = opendir("/proc/self/task");
  ASSERT_NE(dir, nullptr);
  while (const dirent* entry = readdir(dir)) {
    const int tid = std::atoi(entry->d_name);
    if (tid > 0) sched_setaffinity(tid, sizeof mask, &mask);
  }
  closedir(dir);
}

// The process pinning comes first and stands even when the GPU set-up then fails (here: a
// second set-up, which the backend refuses); the settings stay as they were. A request naming
// a CPU the process may not use is refused with its own line and changes no mask.
TEST_F(ProverInterfaceEndToEnd, InitContextPinsTheProcessEvenWhenTheGpuSetUpFails) {
  Prover& p = prover();
  cpu_set_t original;
  CPU_ZERO(&original);
  ASSERT_EQ(sched_getaffinity(0, sizeof original, &original), 0);
  cpu_set_t requested;
  CPU_ZERO(&requested);
  for (int cpu : {2, 4, 6, 8}) CPU_SET(cpu, &requested);
  cpu_set_t usable;
  CPU_AND(&usable, &requested, &original);
  const bool all_usable = CPU_EQUAL(&usable, &requested);

  ::testing::internal::CaptureStderr();
  const int32_t code = init_context(p.ctx, 5, 100, 0x20002, 4);
  const std::string err = ::testing::internal::GetCapturedStderr();
  cpu_set_t pinned;
  CPU_ZERO(&pinned);
  sched_getaffinity(0, sizeof pinned, &pinned);
  restore_process_mask(original);

  EXPECT_EQ(code, -1);
  const std::string refusal =
      all_usable ? std::string()
                 : "Failed call set_current_process_affinity(" + std::to_string(getpid()) + ",2,2,4): -1\n";
  EXPECT_EQ(err, refusal + "Failed init coinbase_puzzle: init msm error gpu_init has already completed\n");
  EXPECT_TRUE(CPU_EQUAL(&pinned, all_usable ? &requested : &original));
  EXPECT_EQ(p.ctx->batch.load(), 8u);
  EXPECT_EQ(p.ctx->parallel, 2u);
}

}  // namespace
