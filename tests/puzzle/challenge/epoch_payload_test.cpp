// The job payload against the known answers of the Python reference, and every way a
// payload can be refused.
#include "puzzle/challenge/epoch_payload.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "curve/edwards_recovery.h"
#include "field/fr_encoding.h"
#include "puzzle/challenge/puzzle_hashing.h"
#include "puzzle/puzzle_test_support.h"

namespace zuro {
namespace {

using testing::puzzle_vector;
using testing::reference_payload;
using testing::vector_bytes;
using testing::vector_fr;

std::vector<uint8_t> payload_bytes() { return vector_bytes("payload"); }

std::vector<uint8_t> with_u32(std::vector<uint8_t> bytes, std::size_t offset, uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(v >> (8 * i));
  return bytes;
}

// r itself, the smallest value that is not a field element.
std::vector<uint8_t> with_modulus(std::vector<uint8_t> bytes, std::size_t offset) {
  for (int limb = 0; limb < 4; ++limb) {
    for (int i = 0; i < 8; ++i) bytes[offset + 8 * limb + i] = static_cast<uint8_t>(kFrModulus[limb] >> (8 * i));
  }
  return bytes;
}

TEST(EpochPayload, ReferencePayloadGivesTheReferenceChallenge) {
  const EpochPayload& p = reference_payload();
  const EpochChallenge& c = p.challenge;
  EXPECT_EQ(c.epoch_number, 7u);
  const std::vector<uint8_t> bytes = payload_bytes();
  EXPECT_EQ(fr_to_bytes_le(c.epoch_block_hash), std::vector<uint8_t>(bytes.begin() + 4, bytes.begin() + 36));
  EXPECT_EQ(c.degree(), 8191u);
  ASSERT_EQ(c.epoch_polynomial.coeffs.size(), 8192u);
  EXPECT_EQ(c.epoch_polynomial.coeffs[0], vector_fr("epoch_coefficient_0"));
  EXPECT_EQ(c.epoch_polynomial.coeffs[8191], vector_fr("epoch_coefficient_8191"));
  ASSERT_EQ(c.epoch_evaluations.evaluations.size(), 16384u);
  EXPECT_EQ(c.epoch_evaluations.domain.size, 16384u);
  EXPECT_EQ(c.epoch_evaluations.evaluations[1], vector_fr("epoch_evaluation_1"));
  EXPECT_EQ(c.epoch_evaluations.evaluations[16383], vector_fr("epoch_evaluation_16383"));
  // The address is the subgroup point of the payload's x, with Z = 1.
  const std::vector<uint8_t> x(bytes.begin() + 40, bytes.end());
  EXPECT_EQ(fr_to_bytes_le(p.address.x), x);
  EXPECT_EQ(p.address.z, kFrOne);
  EXPECT_TRUE(edwards_is_in_subgroup(edwards_to_affine(p.address)));
}

TEST(EpochPayload, UpperCaseAndTrailingBytesReadTheSame) {
  std::string upper = puzzle_vector("payload");
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char ch) { return std::toupper(ch); });
  std::vector<uint8_t> longer = payload_bytes();
  longer.push_back(0xff);  // 73 bytes
  const EpochPayload& reference = reference_payload();
  for (const auto& decoded : {decode_epoch_hex(upper), decode_epoch_hex(puzzle_vector("payload") + "00ff"),
                              Result<EpochPayload, PuzzleError>(read_epoch_challenge(longer).value())}) {
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded.value().challenge.epoch_evaluations.evaluations,
              reference.challenge.epoch_evaluations.evaluations);
    EXPECT_EQ(decoded.value().challenge.epoch_polynomial.coeffs, reference.challenge.epoch_polynomial.coeffs);
    EXPECT_EQ(decoded.value().address, reference.address);
  }
}

TEST(EpochPayload, HexTextRefusals) {
  const std::string good = puzzle_vector("payload");
  for (const std::string& text : {good.substr(0, 143), good + "0", good.substr(0, 142) + "0g",
                                  good.substr(0, 142) + "g0", " " + good.substr(1), good.substr(0, 142) + "0x"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(decode_epoch_hex(text));
  }
  // Odd length is refused before any byte is read.
  EXPECT_EQ(decode_epoch_hex("abc").error().message, "Odd number of digits");
}

TEST(EpochPayload, ShortPayloadsFailToFillTheBuffer) {
  const std::vector<uint8_t> bytes = payload_bytes();
  // Cut inside every field, at its start, and one byte short of the end.
  for (std::size_t size : {0, 3, 4, 35, 36, 39, 40, 71}) {
    SCOPED_TRACE(size);
    auto read = read_epoch_challenge(std::span(bytes).first(size));
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().message, "failed to fill whole buffer");
  }
}

TEST(EpochPayload, FieldElementsAtOrAboveTheModulusAreRefused) {
  for (std::size_t offset : {4u, 40u}) {
    auto read = read_epoch_challenge(with_modulus(payload_bytes(), offset));
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().message, "Invalid field element");
  }
}

TEST(EpochPayload, XWithoutSubgroupPointIsRefusedWithTheRecoveryText) {
  // x = 2: checked against the recovery itself, which must refuse it for this case to mean anything.
  std::vector<uint8_t> bytes = payload_bytes();
  std::fill(bytes.begin() + 40, bytes.end(), 0);
  for (uint8_t x = 2; x < 40; ++x) {
    auto recovered = edwards_point_from_x_coordinate(fr_from_u64(x));
    if (recovered) continue;
    bytes[40] = x;
    auto read = read_epoch_challenge(with_u32(bytes, 36, 3));
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().message, recovered.error().message);
    return;
  }
  FAIL() << "every small x had a subgroup point";
}

TEST(EpochPayload, DegreesAreRefusedBeforeAnyHashing) {
  // Without the early bound, each of these would hash up to 2^31 coefficients.
  struct Case {
    uint32_t degree;
    std::string text;
  };
  const Case cases[] = {
      {0, "Degree cannot be zero"},
      {8192, "Degree 8192 is above the largest supported degree 8191"},
      {65535, "Degree 65535 is above the largest supported degree 8191"},
      {2147483646, "Degree 2147483646 is above the largest supported degree 8191"},
      {2147483647, "Degree is too large"},
      {4294967295u, "Degree is too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degree);
    auto read = read_epoch_challenge(with_u32(payload_bytes(), 36, c.degree));
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().message, c.text);
  }
}

TEST(EpochPayload, SmallerDegreesKeepTheirOwnDomain) {
  for (const auto& [degree, points] : {std::pair<uint32_t, std::size_t>{1, 4}, {4095, 8192}, {4096, 16384}}) {
    SCOPED_TRACE(degree);
    auto read = read_epoch_challenge(with_u32(payload_bytes(), 36, degree));
    ASSERT_TRUE(read);
    const EpochChallenge& c = read.value().challenge;
    EXPECT_EQ(c.degree(), degree);
    EXPECT_EQ(c.epoch_evaluations.evaluations.size(), points);
    // The same epoch input hashes to the same seed: the coefficients agree with degree 8191.
    EXPECT_EQ(c.epoch_polynomial.coeffs[0], vector_fr("epoch_coefficient_0"));
  }
}

}  // namespace
}  // namespace zuro
