// The miner program end to end, as a user runs it: a child process with the stand-in pool
// library, a job file and the test private key. Its submissions are read back from the pool's
// record file and checked with the prover's own verifier; then the job file is edited and the
// miner must hand over to the new job, and edited again to raise the target of that payload.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <openssl/pem.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "payload_maker/payload_derivation.h"
#include "puzzle/capi/zuro_prover.h"
#include "support/child_process.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Easy enough that about one nonce in ten reaches it.
constexpr uint64_t kJobTarget = 10;
// The same payload's target raised, as a pool raises a miner's share target: about one nonce
// in forty, and most of the nonces queued for the easier target fall short of it.
constexpr uint64_t kRaisedTarget = 40;

std::string payload_for(uint32_t epoch, const std::string& seed) {
  using namespace zuro::payload_maker;
  return payload_hex(epoch, field_element_from_seed(seed + " block"), 8191, address_from_seed(seed + " address"));
}

std::string read_text(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

void write_text(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The last lines of a text, for failure messages.
std::string tail(const std::string& text, size_t lines) {
  size_t start = text.size();
  for (size_t seen = 0; start > 0 && seen <= lines; --start)
    if (text[start - 1] == '\n') ++seen;
  return text.substr(start);
}

// One pool line `submission: job <id>, target <t>, miner "<name>", <n> encrypted bytes;
// solution <hex>; <summary>`.
struct Submission {
  int64_t job_id = 0;
  uint64_t target = 0;
  std::string miner;
  std::string solution_hex;
  std::string summary;
};

std::optional<Submission> parse_submission(const std::string& line) {
  const std::string marker = "submission: job ";
  const size_t at = line.find(marker);
  if (at == std::string::npos) return std::nullopt;
  Submission s;
  std::istringstream fields(line.substr(at + marker.size()));
  std::string word;
  char comma = 0;
  if (!(fields >> s.job_id >> comma >> word >> s.target) || comma != ',' || word != "target") return std::nullopt;
  const size_t name_start = line.find("miner \"", at);
  const size_t name_end = name_start == std::string::npos ? name_start : line.find('"', name_start + 7);
  const size_t solution_start = line.find("; solution ", at);
  if (name_end == std::string::npos || solution_start == std::string::npos) return std::nullopt;
  s.miner = line.substr(name_start + 7, name_end - name_start - 7);
  const size_t hex_start = solution_start + std::strlen("; solution ");
  const size_t hex_end = line.find(';', hex_start);
  if (hex_end == std::string::npos) return std::nullopt;
  s.solution_hex = line.substr(hex_start, hex_end - hex_start);
  s.summary = line.substr(hex_end + 2);
  return s;
}

// Every submission line of the record file; the first line that does not read as one goes to
// unreadable.
std::vector<Submission> recorded_submissions(const std::string& record_path, std::string& unreadable) {
  std::vector<Submission> submissions;
  std::ifstream file(record_path);
  for (std::string line; std::getline(file, line);) {
    if (line.find("submission: ") == std::string::npos) continue;
    if (const auto s = parse_submission(line)) {
      submissions.push_back(*s);
    } else if (unreadable.empty()) {
      unreadable = line;
    }
  }
  return submissions;
}

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zuro-miner-e2e-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// The miner as a child process with ZURO_POOL_CONFIG set and its output in a file.
class MinerProcess : public zuro::testing::ChildProcess {
 public:
  MinerProcess(const std::string& config_path, const std::string& output_path)
      : ChildProcess(ZURO_MINER_PATH, with_config(config_path), output_path), output_path_(output_path) {}

  std::string output_tail() const { return tail(read_text(output_path_), 80); }

 private:
  static std::vector<std::string> with_config(const std::string& config_path) {
    std::vector<std::string> environment = zuro::testing::environment_without("ZURO_POOL_CONFIG=");
    environment.push_back("ZURO_POOL_CONFIG=" + config_path);
    return environment;
  }
  std::string output_path_;
};

// Polls the record file every half second until done answers true for its submissions, for at
// most the given time; false (with the reason added as a failure) when the time ran out or
// the miner ended.
bool wait_for_submissions(MinerProcess& miner, const std::string& record_path, std::chrono::seconds limit,
                          const std::function<bool(const std::vector<Submission>&)>& done, const char* what) {
  const auto deadline = Clock::now() + limit;
  while (Clock::now() < deadline) {
    std::string unreadable;
    const auto submissions = recorded_submissions(record_path, unreadable);
    if (!unreadable.empty()) {
      ADD_FAILURE() << "a submission the pool could not read: " << unreadable;
      return false;
    }
    if (done(submissions)) return true;
    if (const auto status = miner.exit_status()) {
      ADD_FAILURE() << "the miner ended ("
                    << (WIFSIGNALED(*status) ? "signal " + std::to_string(WTERMSIG(*status))
                                             : "exit code " + std::to_string(WEXITSTATUS(*status)))
                    << ") before " << what << "; its output:\n"
                    << miner.output_tail();
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  ADD_FAILURE() << "no " << what << " within " << limit.count() << " s; the miner's output:\n"
                << miner.output_tail() << "\nthe pool's record:\n"
                << tail(read_text(record_path), 40);
  return false;
}

// Whether the miner encrypts for the test key pair, so that the pool can read its solutions.
bool miner_key_is_the_test_key() {
  std::unique_ptr<BIO, decltype(&BIO_free_all)> in(BIO_new_file(ZURO_POOL_TEST_PRIVATE_KEY, "r"), &BIO_free_all);
  std::unique_ptr<BIO, decltype(&BIO_free_all)> out(BIO_new(BIO_s_mem()), &BIO_free_all);
  if (!in || !out) return false;
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(PEM_read_bio_PrivateKey(in.get(), nullptr, nullptr, nullptr),
                                                          &EVP_PKEY_free);
  if (!key || PEM_write_bio_PUBKEY(out.get(), key.get()) != 1) return false;
  char* data = nullptr;
  const long size = BIO_get_mem_data(out.get(), &data);
  return std::string(data, static_cast<size_t>(size)) == read_text(ZURO_POOL_PUBLIC_KEY_PEM);
}

std::optional<size_t> first_of_job(const std::vector<Submission>& submissions, int64_t job_id) {
  for (size_t i = 0; i < submissions.size(); ++i)
    if (submissions[i].job_id == job_id) return i;
  return std::nullopt;
}

// A submission of the job as the pool recorded it: the miner's name, a target at least the
// job's, and a solution the prover's verifier accepts for the job's payload.
void expect_valid(VerifyHandle* verifier, const Submission& s, const std::string& payload,
                  uint64_t job_target = kJobTarget) {
  EXPECT_EQ(s.miner, "e2e-miner");
  EXPECT_GE(s.target, job_target);
  EXPECT_NE(s.summary.find(" reaches target "), std::string::npos) << s.summary;
  EXPECT_EQ(verify_solution(verifier, payload.c_str(), s.solution_hex.c_str(), job_target), 0)
      << "job " << s.job_id << " solution " << s.solution_hex;
}

// An editor's save: the new file replaces the old one whole.
void replace_job_file(const std::string& path, uint32_t job_id, uint64_t target, const std::string& payload) {
  write_text(path + ".new", std::to_string(job_id) + " " + std::to_string(target) + " " + payload + "\n");
  std::filesystem::rename(path + ".new", path);
}

TEST(MinerEndToEnd, SubmitsVerifiedSolutionsAndFollowsAnEditedJobFile) {
  if (!miner_key_is_the_test_key()) GTEST_SKIP() << "the miner's pool key is not the committed test key";
  VezozidContext* context = create_context();
  ASSERT_NE(context, nullptr);
  VerifyHandle* verifier = create_verifier(context, "");

  TempFolder folder;
  const std::string jobs = folder.file("jobs.txt");
  const std::string record = folder.file("record.txt");
  const std::string config = folder.file("pool.conf");
  const std::string first_payload = payload_for(1, "zuro miner e2e job 1");
  const std::string second_payload = payload_for(2, "zuro miner e2e job 2");
  write_text(jobs, "1 " + std::to_string(kJobTarget) + " " + first_payload + "\n");
  write_text(config,
             "minerName=e2e-miner\npool.jobFile=" + jobs + "\npool.jobIntervalSeconds=1\npool.recordFile=" + record +
                 "\npool.privateKey=" ZURO_POOL_TEST_PRIVATE_KEY "\nextraParams.batch=4\nextraParams.taskParallel=2\n");

  const auto started = Clock::now();
  MinerProcess miner(config, folder.file("miner-output.txt"));

  // Start-up builds the table of multiples before the first batch: minutes under load.
  std::vector<Submission> seen;
  ASSERT_TRUE(wait_for_submissions(
      miner, record, std::chrono::seconds(900),
      [&](const auto& all) {
        seen = all;
        return first_of_job(all, 1).has_value();
      },
      "submission of job 1"));
  const auto first_found = Clock::now();
  std::printf("start-up to the first job 1 submission: %.1f s\n",
              std::chrono::duration<double>(first_found - started).count());
  expect_valid(verifier, seen[*first_of_job(seen, 1)], first_payload);

  replace_job_file(jobs, 2, kJobTarget, second_payload);
  const auto edited = Clock::now();
  ASSERT_TRUE(wait_for_submissions(
      miner, record, std::chrono::seconds(600),
      [&](const auto& all) {
        seen = all;
        return first_of_job(all, 2).has_value();
      },
      "submission of job 2"));
  std::printf("job file edit to the first job 2 submission: %.1f s\n",
              std::chrono::duration<double>(Clock::now() - edited).count());
  const size_t first_of_second = *first_of_job(seen, 2);
  ASSERT_TRUE(wait_for_submissions(
      miner, record, std::chrono::seconds(600),
      [&](const auto& all) {
        seen = all;
        return all.size() >= first_of_second + 3;
      },
      "two more submissions after the first of job 2"));

  // Once the miner has handed over, nothing of the old job may come any more.
  for (size_t i = first_of_second; i < seen.size(); ++i) EXPECT_EQ(seen[i].job_id, 2) << "submission " << i;
  expect_valid(verifier, seen[first_of_second], second_payload);
  expect_valid(verifier, seen.back(), second_payload);

  // The pool raises the target of the same payload under a new job id. Nonces queued for the
  // easier target must not go out under the new job.
  replace_job_file(jobs, 3, kRaisedTarget, second_payload);
  ASSERT_TRUE(wait_for_submissions(
      miner, record, std::chrono::seconds(600),
      [&](const auto& all) {
        seen = all;
        const auto first = first_of_job(all, 3);
        return first.has_value() && all.size() >= *first + 2;
      },
      "two submissions of job 3"));
  for (const Submission& s : seen)
    EXPECT_EQ(s.summary.find(" does not reach target "), std::string::npos) << "job " << s.job_id << ": " << s.summary;
  for (size_t i = *first_of_job(seen, 3); i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].job_id, 3) << "submission " << i;
    expect_valid(verifier, seen[i], second_payload, kRaisedTarget);
  }
}

}  // namespace
