// Submissions (Set kind 2): the clear fields, and the solution read back with the pool's
// private key, for records built here with OpenSSL and throwaway keys.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "pool_library.h"
#include "pool_test_support.h"
#include "support/test_rng.h"

namespace zuro::pool_test {
namespace {

struct KeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;

Key generate_rsa_key(unsigned bits) {
  EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_id(EVP_PKEY_RSA, nullptr);
  EVP_PKEY* key = nullptr;
  if (context == nullptr || EVP_PKEY_keygen_init(context) <= 0 ||
      EVP_PKEY_CTX_set_rsa_keygen_bits(context, bits) <= 0 || EVP_PKEY_keygen(context, &key) <= 0) {
    key = nullptr;
  }
  EVP_PKEY_CTX_free(context);
  return Key(key);
}

void write_private_key(const Key& key, const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "w");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(PEM_write_PrivateKey(file, key.get(), nullptr, nullptr, 0, nullptr, nullptr), 1);
  std::fclose(file);
}

// As the miner encrypts: PKCS#1 v1.5 blocks over pieces of (key size - 11) bytes.
std::vector<uint8_t> encrypt_in_pieces(const Key& key, const std::vector<uint8_t>& plain) {
  const size_t block = static_cast<size_t>(EVP_PKEY_get_size(key.get()));
  std::vector<uint8_t> out;
  EVP_PKEY_CTX* context = EVP_PKEY_CTX_new(key.get(), nullptr);
  EXPECT_EQ(EVP_PKEY_encrypt_init(context), 1);
  EXPECT_EQ(EVP_PKEY_CTX_set_rsa_padding(context, RSA_PKCS1_PADDING), 1);
  for (size_t offset = 0; offset < plain.size(); offset += block - 11) {
    const size_t n = std::min(block - 11, plain.size() - offset);
    std::vector<uint8_t> piece(block);
    size_t piece_size = piece.size();
    EXPECT_EQ(EVP_PKEY_encrypt(context, piece.data(), &piece_size, plain.data() + offset, n), 1);
    out.insert(out.end(), piece.begin(), piece.begin() + static_cast<long>(piece_size));
  }
  EVP_PKEY_CTX_free(context);
  return out;
}

void put_le(std::vector<uint8_t>& out, uint64_t value, int size) {
  for (int i = 0; i < size; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

std::vector<uint8_t> submit_record(uint32_t job_id, const std::vector<uint8_t>& encrypted, uint64_t target,
                                   const std::string& name) {
  std::vector<uint8_t> record;
  put_le(record, 0x10101010, 4);
  put_le(record, 1, 4);
  put_le(record, job_id, 4);
  put_le(record, encrypted.size(), 4);
  record.insert(record.end(), encrypted.begin(), encrypted.end());
  put_le(record, target, 8);
  put_le(record, name.size(), 4);
  record.insert(record.end(), name.begin(), name.end());
  return record;
}

std::string hex(const std::vector<uint8_t>& bytes) {
  std::string text;
  char digits[3];
  for (uint8_t b : bytes) {
    std::snprintf(digits, sizeof digits, "%02x", b);
    text += digits;
  }
  return text;
}

// 137 solution bytes with the given nonce at bytes 32 to 39.
std::vector<uint8_t> sample_solution(uint64_t nonce) {
  std::vector<uint8_t> solution(137);
  auto rng = zuro::testing::test_rng("pool submission");
  for (auto& b : solution) b = static_cast<uint8_t>(rng());
  for (int i = 0; i < 8; ++i) solution[32 + i] = static_cast<uint8_t>(nonce >> (8 * i));
  solution[136] = 0;
  return solution;
}

// The proof target of solution bytes, computed here: the largest u64 divided by the first 8
// bytes (little-endian) of the double SHA-256 of the commitment at bytes 40 to 87.
uint64_t proof_target_of(const std::vector<uint8_t>& solution) {
  uint8_t first[32];
  uint8_t second[32];
  unsigned int size = 0;
  EXPECT_EQ(EVP_Digest(solution.data() + 40, 48, first, &size, EVP_sha256(), nullptr), 1);
  EXPECT_EQ(EVP_Digest(first, 32, second, &size, EVP_sha256(), nullptr), 1);
  const uint64_t h = read_le(second, 8);
  return h == 0 ? UINT64_MAX : UINT64_MAX / h;
}

// The configuration text of a job file holding one job, which the library then delivers:
// the submissions that follow are for a job it knows.
std::string one_job(const ScratchFolder& folder, int32_t job_id, uint64_t target) {
  const std::string jobs = folder.file("jobs.txt");
  write_text_file(jobs, std::to_string(job_id) + " " + std::to_string(target) + " " + payload_hex(1) + "\n");
  return "pool.jobFile=" + jobs + "\n";
}

std::string last_line(const std::string& path) {
  const auto lines = read_lines(path);
  return lines.empty() ? std::string() : lines.back();
}

TEST(PoolSubmission, DecryptsTheSolutionWithTheConfiguredKey) {
  ScratchFolder folder;
  struct Case {
    unsigned bits;  // 2048: one piece; 1024: pieces of 117 and 20 bytes
    uint64_t nonce;
    uint32_t job_id;
    std::string name;
  };
  const Case cases[] = {{2048, 0x0123456789abcdefull, 4294967295u, "rig-1"}, {1024, 42, 7, ""}};
  for (const auto& c : cases) {
    const Key key = generate_rsa_key(c.bits);
    ASSERT_TRUE(key);
    const std::string key_path = folder.file("pool-key-" + std::to_string(c.bits) + ".pem");
    write_private_key(key, key_path);
    ScopedConfig config(folder,
                        "pool.privateKey=" + key_path + "\n" + one_job(folder, static_cast<int32_t>(c.job_id), 1));
    ASSERT_TRUE(deliver_first_job());
    const auto solution = sample_solution(c.nonce);
    const auto encrypted = encrypt_in_pieces(key, solution);
    ASSERT_EQ(encrypted.size(), 256u);
    // Target 1 is reached by every commitment: the proof target is at least 1.
    const auto record = submit_record(c.job_id, encrypted, 1, c.name);
    Set(2, record.data(), static_cast<int64_t>(record.size()));
    const std::string line = last_line(config.record_path());
    EXPECT_NE(line.find("submission: job " + std::to_string(c.job_id) + ", target 1, miner \"" + c.name +
                        "\", 256 encrypted bytes; solution " + hex(solution) + "; nonce " + std::to_string(c.nonce) +
                        ", proof target " + std::to_string(proof_target_of(solution)) + " reaches target 1 of job " +
                        std::to_string(c.job_id)),
              std::string::npos)
        << line;
  }
}

// The solution's proof target is compared with the target of the job the library delivered,
// whatever target the submission names.
TEST(PoolSubmission, TheProofTargetIsComparedWithTheJobsOwnTarget) {
  ScratchFolder folder;
  const Key key = generate_rsa_key(1024);
  ASSERT_TRUE(key);
  const std::string key_path = folder.file("pool-key.pem");
  write_private_key(key, key_path);
  const auto solution = sample_solution(5);
  const uint64_t proof_target = proof_target_of(solution);
  ASSERT_LT(proof_target, UINT64_MAX) << "pick another sample: no target lies above this one";
  const std::string shown = "; nonce 5, proof target " + std::to_string(proof_target);
  struct Case {
    uint64_t job_target;
    uint64_t submitted_target;
    std::string outcome;
  };
  const Case cases[] = {
      {proof_target, UINT64_MAX, shown + " reaches target " + std::to_string(proof_target) + " of job 3"},
      {proof_target + 1, proof_target,
       shown + " does not reach target " + std::to_string(proof_target + 1) + " of job 3"},
      {UINT64_MAX, 1, shown + " does not reach target 18446744073709551615 of job 3"},
      {1, 0, shown + " reaches target 1 of job 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.outcome);
    ScopedConfig config(folder, "pool.privateKey=" + key_path + "\n" + one_job(folder, 3, c.job_target));
    ASSERT_TRUE(deliver_first_job());
    const auto record = submit_record(3, encrypt_in_pieces(key, solution), c.submitted_target, "m");
    Set(2, record.data(), static_cast<int64_t>(record.size()));
    const std::string line = last_line(config.record_path());
    ASSERT_GE(line.size(), c.outcome.size());
    EXPECT_EQ(line.substr(line.size() - c.outcome.size()), c.outcome) << line;
  }
  // A job the library never delivered has no target to compare with.
  ScopedConfig config(folder, "pool.privateKey=" + key_path + "\n");
  const auto record = submit_record(4000000000u, encrypt_in_pieces(key, solution), proof_target, "m");
  Set(2, record.data(), static_cast<int64_t>(record.size()));
  const std::string outcome = shown + "; job 4000000000 was not delivered here, its target is unknown";
  const std::string line = last_line(config.record_path());
  ASSERT_GE(line.size(), outcome.size());
  EXPECT_EQ(line.substr(line.size() - outcome.size()), outcome) << line;
}

TEST(PoolSubmission, WithoutKeyOrWithAnotherKeyTheClearFieldsStillShow) {
  ScratchFolder folder;
  const Key key = generate_rsa_key(1024);
  const Key other = generate_rsa_key(1024);
  ASSERT_TRUE(key && other);
  const std::string other_path = folder.file("other-key.pem");
  write_private_key(other, other_path);
  // The right key, under a pass phrase: never asked for, so never prompted on a terminal.
  const std::string protected_path = folder.file("protected-key.pem");
  {
    std::FILE* file = std::fopen(protected_path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    unsigned char phrase[] = "pass phrase";
    EXPECT_EQ(PEM_write_PrivateKey(file, key.get(), EVP_aes_256_cbc(), phrase, 11, nullptr, nullptr), 1);
    std::fclose(file);
  }
  const std::string pipe_path = folder.file("key-pipe");
  ASSERT_EQ(::mkfifo(pipe_path.c_str(), 0600), 0);
  const auto record = submit_record(9, encrypt_in_pieces(key, sample_solution(1)), 500, "rig");
  const std::string clear = "submission: job 9, target 500, miner \"rig\", 256 encrypted bytes; ";
  struct Case {
    std::string config;
    std::string outcome;
  };
  const Case cases[] = {
      {"pool.privateKey=\n", clear + "not decrypted (no pool.privateKey)"},
      {"pool.privateKey=" + other_path + "\n", clear + "decryption failed: piece at byte 0 does not decrypt"},
      {"pool.privateKey=" + folder.file("missing.pem") + "\n", clear + "decryption failed: cannot read private key"},
      {"pool.privateKey=" + folder.file("pool.conf") + "\n", clear + "decryption failed: no RSA private key"},
      {"pool.privateKey=" + protected_path + "\n",
       clear + "decryption failed: private key " + protected_path + " is protected by a pass phrase"},
      {"pool.privateKey=" + pipe_path + "\n",
       clear + "decryption failed: cannot read private key " + pipe_path + ": not a regular file but a named pipe"},
  };
  for (const auto& c : cases) {
    ScopedConfig config(folder, c.config);
    Set(2, record.data(), static_cast<int64_t>(record.size()));
    const std::string line = last_line(config.record_path());
    // PKCS#1 v1.5 padding lets a wrong key "decrypt" about once in 65,000 keys: then the
    // line shows garbage, never the solution.
    if (c.config.find(other_path) != std::string::npos && line.find(c.outcome) == std::string::npos) {
      EXPECT_NE(line.find(clear), std::string::npos) << line;
      EXPECT_EQ(line.find(hex(sample_solution(1))), std::string::npos) << line;
      continue;
    }
    EXPECT_NE(line.find(c.outcome), std::string::npos) << line;
  }
}

TEST(PoolSubmission, MalformedRecordsAreReportedNotRead) {
  ScratchFolder folder;
  ScopedConfig config(folder, "");
  const auto good = submit_record(1, std::vector<uint8_t>(8, 0xaa), 2, "abc");
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  auto wrong_magic = good;
  wrong_magic[0] = 0x11;
  auto wrong_one = good;
  wrong_one[4] = 2;
  auto long_encrypted = good;
  long_encrypted[12] = 0xff;  // L1 beyond the record
  auto long_name = good;
  long_name[good.size() - 7] = 4;  // L2 one past the end
  const Case cases[] = {
      {"empty", {}},
      {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 16)},
      {"cut in the name", std::vector<uint8_t>(good.begin(), good.end() - 1)},
      {"wrong magic", wrong_magic},
      {"wrong constant", wrong_one},
      {"encrypted length too long", long_encrypted},
      {"name length too long", long_name},
  };
  for (const auto& c : cases) {
    Set(2, c.bytes.data(), static_cast<int64_t>(c.bytes.size()));
    EXPECT_NE(last_line(config.record_path()).find("submission: malformed record of " + std::to_string(c.bytes.size())),
              std::string::npos)
        << c.what;
  }
  Set(2, nullptr, 40);
  EXPECT_NE(last_line(config.record_path()).find("submission: malformed record of 40 bytes"), std::string::npos);
  // The well-formed one reads, and trailing bytes are ignored.
  auto longer = good;
  longer.push_back(0);
  Set(2, longer.data(), static_cast<int64_t>(longer.size()));
  EXPECT_NE(last_line(config.record_path()).find("submission: job 1, target 2, miner \"abc\", 8 encrypted bytes"),
            std::string::npos);
}

}  // namespace
}  // namespace zuro::pool_test
