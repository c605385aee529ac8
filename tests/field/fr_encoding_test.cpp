// The 32-byte form of scalar-field elements, against integers computed with GMP.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "field/fr_encoding.h"
#include "support/gmp_oracle.h"
#include "support/le_bytes_oracle.h"
#include "support/test_rng.h"

namespace zuro::testing {
namespace {

const mpz_class kR = fr_modulus();
const mpz_class kTwo256 = mpz_class(1) << 256;

struct ReadFrCase {
  std::string name;
  std::vector<uint8_t> input;
  std::optional<mpz_class> value;  // absent: the read fails
  IoErrorKind kind;
  std::string error;
  std::size_t remaining_after;
};

TEST(ReadFr, TableOfInputs) {
  const std::vector<uint8_t> r_minus_one = le_bytes(kR - 1, 32);
  std::vector<uint8_t> top_bit(32, 0);
  top_bit[31] = 0x80;
  std::vector<uint8_t> bit_253(32, 0);
  bit_253[31] = 0x20;
  const std::string invalid = "Invalid field element";
  const std::string eof = "failed to fill whole buffer";
  const std::vector<ReadFrCase> cases = {
      {"zero", le_bytes(0, 32), mpz_class(0), {}, "", 0},
      {"one", le_bytes(1, 32), mpz_class(1), {}, "", 0},
      {"r - 1", r_minus_one, kR - 1, {}, "", 0},
      {"2^248 - 1", concat(std::vector<uint8_t>(31, 0xff), {0}), (mpz_class(1) << 248) - 1, {}, "", 0},
      {"r - 1 then more bytes", concat(r_minus_one, {9, 9, 9}), kR - 1, {}, "", 3},
      {"r", le_bytes(kR, 32), std::nullopt, IoErrorKind::Other, invalid, 0},
      {"r + 1", le_bytes(kR + 1, 32), std::nullopt, IoErrorKind::Other, invalid, 0},
      {"only bit 253", bit_253, std::nullopt, IoErrorKind::Other, invalid, 0},
      {"top bit of byte 31 is no flag", top_bit, std::nullopt, IoErrorKind::Other, invalid, 0},
      {"all ones", std::vector<uint8_t>(32, 0xff), std::nullopt, IoErrorKind::Other, invalid, 0},
      // Limbs are read one by one: three whole limbs are taken before the fourth falls short.
      {"31 bytes", std::vector<uint8_t>(r_minus_one.begin(), r_minus_one.begin() + 31), std::nullopt,
       IoErrorKind::UnexpectedEof, eof, 7},
      {"7 bytes", std::vector<uint8_t>(7, 1), std::nullopt, IoErrorKind::UnexpectedEof, eof, 7},
      {"empty", {}, std::nullopt, IoErrorKind::UnexpectedEof, eof, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ByteCursor cursor(c.input);
    auto got = read_fr(cursor);
    if (c.value) {
      ASSERT_TRUE(got.has_value()) << to_string(got.error());
      EXPECT_EQ(value_of(got.value()), *c.value);
      // The stored form is the Montgomery form x * 2^256 mod r.
      EXPECT_EQ(held_integer(got.value()), mpz_class(*c.value * kTwo256 % kR));
    } else {
      ASSERT_FALSE(got.has_value());
      EXPECT_EQ(got.error().kind, c.kind);
      EXPECT_EQ(to_string(got.error()), c.error);
    }
    EXPECT_EQ(cursor.size(), c.remaining_after);
    EXPECT_EQ(cursor.remaining().data(), c.input.data() + (c.input.size() - c.remaining_after));
  }
}

TEST(FrFromUintChecked, RangeBoundaries) {
  EXPECT_EQ(fr_from_uint_checked(from_mpz<4>(kR - 1)).value(), fr_neg(kFrOne));
  EXPECT_EQ(fr_from_uint_checked(Uint256{}).value(), kFrZero);
  EXPECT_EQ(fr_from_uint_checked(Uint256{{1, 0, 0, 0}}).value(), kFrOne);
  for (const mpz_class& bad : std::vector<mpz_class>{kR, kR + 1, kTwo256 - 1}) {
    auto got = fr_from_uint_checked(from_mpz<4>(bad));
    ASSERT_FALSE(got.has_value());
    EXPECT_EQ(got.error(), (IoError{IoErrorKind::Other, "Invalid field element"}));
  }
}

TEST(FrBytes, OneIsTheCanonicalValueNotTheMontgomeryLimbs) {
  std::vector<uint8_t> expected(32, 0);
  expected[0] = 1;
  EXPECT_EQ(fr_to_bytes_le(kFrOne), expected);
  EXPECT_EQ(fr_to_bytes_le(kFrZero), std::vector<uint8_t>(32, 0));
  EXPECT_EQ(fr_to_bytes_le(fr_neg(kFrOne)), le_bytes(kR - 1, 32));
}

TEST(FrBytes, WriteAppendsAndAgreesWithGmpForRandomValues) {
  TestRng rng = test_rng();
  std::vector<uint8_t> stream = {0xde, 0xad};
  std::vector<mpz_class> values;
  for (int i = 0; i < 200; ++i) {
    const mpz_class v = value_of(random_fr(rng));
    values.push_back(v);
    const Fr a = fr_of(v);
    EXPECT_EQ(fr_to_bytes_le(a), le_bytes(v, 32));
    ASSERT_TRUE(write_fr(a, stream).has_value());
  }
  ASSERT_EQ(stream.size(), 2 + 32 * values.size());
  EXPECT_EQ(stream[0], 0xde);
  EXPECT_EQ(stream[1], 0xad);

  // Reading the stream back in order gives every value and ends exactly at its end.
  ByteCursor cursor(std::span<const uint8_t>(stream).subspan(2));
  for (const auto& v : values) {
    auto got = read_fr(cursor);
    ASSERT_TRUE(got.has_value());
    ASSERT_EQ(value_of(got.value()), v);
  }
  EXPECT_EQ(cursor.size(), 0u);
}

}  // namespace
}  // namespace zuro::testing
