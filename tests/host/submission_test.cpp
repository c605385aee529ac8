#include <gtest/gtest.h>
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/host_test_files.h"
#include "host/key/public_key_decoding.h"
#include "host/submit/rsa_encrypt.h"
#include "host/submit/submit_record.h"
#include "host/submit/submit_solution.h"
#include "host/text/hex.h"

namespace zuro::host {
namespace {

using PkeyPtr = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

// A 137-byte solution as its 274-character text.
std::string solution_text() {
  std::vector<uint8_t> bytes(137);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 73 + 5);
  return hex_encode(bytes);
}

uint64_t read_le(const std::vector<uint8_t>& bytes, size_t offset, size_t size) {
  uint64_t value = 0;
  for (size_t i = 0; i < size; ++i) value |= static_cast<uint64_t>(bytes.at(offset + i)) << (8 * i);
  return value;
}

PkeyPtr read_private_key(const std::string& pem) {
  std::unique_ptr<BIO, decltype(&BIO_free_all)> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())),
                                                    &BIO_free_all);
  return PkeyPtr(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr), &EVP_PKEY_free);
}

std::string public_pem_of(EVP_PKEY* key) {
  std::unique_ptr<BIO, decltype(&BIO_free_all)> bio(BIO_new(BIO_s_mem()), &BIO_free_all);
  EXPECT_EQ(PEM_write_bio_PUBKEY(bio.get(), key), 1);
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<size_t>(size));
}

// OpenSSL's PKCS#1 v1.5 decryption of each k-byte block, joined.
std::vector<uint8_t> decrypt_blocks(EVP_PKEY* key, const std::vector<uint8_t>& cipher) {
  const size_t k = static_cast<size_t>(EVP_PKEY_get_size(key));
  std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, key, nullptr),
                                                                  &EVP_PKEY_CTX_free);
  EXPECT_GT(EVP_PKEY_decrypt_init(ctx.get()), 0);
  EXPECT_GT(EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING), 0);
  std::vector<uint8_t> plain;
  EXPECT_EQ(cipher.size() % k, 0u);
  for (size_t offset = 0; offset + k <= cipher.size(); offset += k) {
    std::vector<uint8_t> block(k);
    size_t written = k;
    EXPECT_GT(EVP_PKEY_decrypt(ctx.get(), block.data(), &written, cipher.data() + offset, k), 0);
    plain.insert(plain.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(written));
  }
  return plain;
}

struct Fields {
  uint32_t magic, version, job_id, l1;
  std::vector<uint8_t> encrypted;
  uint64_t target;
  uint32_t l2;
  std::string name;
};

Fields parse_record(const std::vector<uint8_t>& record) {
  Fields f{};
  f.magic = static_cast<uint32_t>(read_le(record, 0, 4));
  f.version = static_cast<uint32_t>(read_le(record, 4, 4));
  f.job_id = static_cast<uint32_t>(read_le(record, 8, 4));
  f.l1 = static_cast<uint32_t>(read_le(record, 12, 4));
  f.encrypted.assign(record.begin() + 16, record.begin() + 16 + f.l1);
  f.target = read_le(record, 16 + f.l1, 8);
  f.l2 = static_cast<uint32_t>(read_le(record, 24 + f.l1, 4));
  f.name.assign(record.begin() + 28 + f.l1, record.begin() + 28 + f.l1 + f.l2);
  return f;
}

TEST(SubmitRecord, WithTheEmbeddedKeyDecryptsWithTheCommittedPrivateKey) {
  const std::string pem = decode_public_key();
  const PkeyPtr private_key = read_private_key(testing::test_private_key_pem());
  ASSERT_TRUE(private_key);
  if (pem != public_pem_of(private_key.get())) GTEST_SKIP() << "the embedded key is not the committed test key";

  const std::string solution = solution_text();
  auto record = prepare_submission(solution, 0xfedcba9876543210ull, 0x89abcdefu, pem, "rig-07");
  ASSERT_TRUE(record) << record.error();
  const Fields f = parse_record(record.value());
  EXPECT_EQ(f.magic, 0x10101010u);
  EXPECT_EQ(f.version, 1u);
  EXPECT_EQ(f.job_id, 0x89abcdefu);
  EXPECT_EQ(f.l1, 256u);
  EXPECT_EQ(f.target, 0xfedcba9876543210ull);
  EXPECT_EQ(f.l2, 6u);
  EXPECT_EQ(f.name, "rig-07");
  EXPECT_EQ(record.value().size(), 28u + 256u + 6u);
  EXPECT_EQ(decrypt_blocks(private_key.get(), f.encrypted), hex_decode(solution));

  // Random padding: a second record of the same solution differs in the encrypted bytes only.
  auto again = prepare_submission(solution, 0xfedcba9876543210ull, 0x89abcdefu, pem, "rig-07");
  ASSERT_TRUE(again);
  EXPECT_NE(parse_record(again.value()).encrypted, f.encrypted);
}

TEST(SubmitRecord, WithA1024BitKeyTakesTwoPiecesOfTheSameTotalLength) {
  PkeyPtr key(EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", static_cast<size_t>(1024)), &EVP_PKEY_free);
  ASSERT_TRUE(key);
  const std::string solution = solution_text();
  auto record = prepare_submission(solution, 42, 7, public_pem_of(key.get()), "");
  ASSERT_TRUE(record) << record.error();
  const Fields f = parse_record(record.value());
  EXPECT_EQ(f.l1, 256u);  // pieces of 117 and 20 bytes, 128 bytes each
  EXPECT_EQ(f.target, 42u);
  EXPECT_EQ(f.l2, 0u);
  EXPECT_EQ(record.value().size(), 28u + 256u);  // the record ends with L2
  const std::vector<uint8_t> solution_bytes = hex_decode(solution);
  EXPECT_EQ(decrypt_blocks(key.get(), std::vector<uint8_t>(f.encrypted.begin(), f.encrypted.begin() + 128)),
            std::vector<uint8_t>(solution_bytes.begin(), solution_bytes.begin() + 117));
  EXPECT_EQ(decrypt_blocks(key.get(), f.encrypted), solution_bytes);
}

TEST(RsaEncrypt, EmptyInputGivesNoBlocks) {
  auto out = rsa_encrypt({}, decode_public_key());
  ASSERT_TRUE(out) << out.error();
  EXPECT_TRUE(out.value().empty());
}

TEST(RsaEncrypt, RefusesKeysItCannotUse) {
  PkeyPtr ec_key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"), &EVP_PKEY_free);
  ASSERT_TRUE(ec_key);
  const std::vector<uint8_t> bytes{1, 2, 3};
  for (const std::string& pem :
       {std::string(), std::string("not a key"), testing::test_private_key_pem(), public_pem_of(ec_key.get())}) {
    auto out = rsa_encrypt(bytes, pem);
    EXPECT_FALSE(out) << pem;
  }
}

// A public key that parses but that OpenSSL will not encrypt with: a 4096-bit modulus with a
// public exponent over 64 bits.
std::string unusable_rsa_public_pem() {
  std::vector<uint8_t> modulus(512, 0xa5);
  modulus[0] = 0xc3;
  modulus[511] = 0x01;
  std::unique_ptr<BIGNUM, decltype(&BN_free)> n(BN_bin2bn(modulus.data(), 512, nullptr), &BN_free);
  std::unique_ptr<BIGNUM, decltype(&BN_free)> e(BN_new(), &BN_free);
  BN_set_bit(e.get(), 70);
  BN_set_bit(e.get(), 0);
  std::unique_ptr<OSSL_PARAM_BLD, decltype(&OSSL_PARAM_BLD_free)> build(OSSL_PARAM_BLD_new(), &OSSL_PARAM_BLD_free);
  OSSL_PARAM_BLD_push_BN(build.get(), OSSL_PKEY_PARAM_RSA_N, n.get());
  OSSL_PARAM_BLD_push_BN(build.get(), OSSL_PKEY_PARAM_RSA_E, e.get());
  std::unique_ptr<OSSL_PARAM, decltype(&OSSL_PARAM_free)> params(OSSL_PARAM_BLD_to_param(build.get()),
                                                                 &OSSL_PARAM_free);
  std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr),
                                                                  &EVP_PKEY_CTX_free);
  EVP_PKEY* raw = nullptr;
  EXPECT_EQ(EVP_PKEY_fromdata_init(ctx.get()), 1);
  EXPECT_EQ(EVP_PKEY_fromdata(ctx.get(), &raw, EVP_PKEY_PUBLIC_KEY, params.get()), 1);
  PkeyPtr key(raw, &EVP_PKEY_free);
  return key ? public_pem_of(key.get()) : std::string();
}

struct SinkRecorder {
  std::vector<std::vector<uint8_t>> sent;
  std::vector<std::string> notices, errors;
  SubmitSink sink() {
    return {[this](std::span<const uint8_t> r) { sent.emplace_back(r.begin(), r.end()); },
            [this](const std::string& t) { notices.push_back(t); },
            [this](const std::string& t) { errors.push_back(t); }};
  }
};

TEST(SubmitSolution, SendsTheRecordAndLogsTheFullTarget) {
  SinkRecorder recorder;
  const uint64_t target = 18446744073709551615ull;  // beyond 32 bits: the text shows all of it
  EXPECT_TRUE(submit_solution(solution_text(), target, 3, 99, decode_public_key(), "m", recorder.sink()));
  ASSERT_EQ(recorder.sent.size(), 1u);
  EXPECT_EQ(recorder.sent[0].size(), 28u + 256u + 1u);
  EXPECT_EQ(parse_record(recorder.sent[0]).target, target);
  EXPECT_EQ(recorder.notices, std::vector<std::string>{"submit proof, target 18446744073709551615"});
  EXPECT_TRUE(recorder.errors.empty());
}

TEST(SubmitSolution, SendsNothingWhenTheSolutionCannotBeEncrypted) {
  const std::string unusable = unusable_rsa_public_pem();
  ASSERT_FALSE(unusable.empty());
  // The key parses; it is the encryption of the pieces that fails.
  auto direct = rsa_encrypt(hex_decode(solution_text()), unusable);
  ASSERT_FALSE(direct);
  EXPECT_NE(direct.error().find("piece"), std::string::npos) << direct.error();
  for (const std::string& pem : {std::string(), std::string("-----BEGIN PUBLIC KEY-----\n"), unusable}) {
    SinkRecorder recorder;
    EXPECT_FALSE(submit_solution(solution_text(), 5000000000ull, 3, 99, pem, "m", recorder.sink()));
    EXPECT_TRUE(recorder.sent.empty());
    EXPECT_TRUE(recorder.notices.empty());
    ASSERT_EQ(recorder.errors.size(), 1u);
    EXPECT_NE(recorder.errors[0].find("target 5000000000"), std::string::npos) << recorder.errors[0];
  }
}

TEST(SendSolution, PassesKindTwoWithTheRecordAndItsLength) {
  static int32_t seen_kind;
  static const void* seen_data;
  static int64_t seen_length;
  const std::vector<uint8_t> record(300, 1);
  send_solution(
      [](int32_t kind, const void* data, int64_t length) {
        seen_kind = kind;
        seen_data = data;
        seen_length = length;
      },
      record);
  EXPECT_EQ(seen_kind, 2);
  EXPECT_EQ(seen_data, record.data());
  EXPECT_EQ(seen_length, 300);
}

}  // namespace
}  // namespace zuro::host
