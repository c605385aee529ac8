// The 48-byte form of base-field elements with its flag bits, against integers computed
// with GMP.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "field/fq_encoding.h"
#include "support/gmp_oracle.h"
#include "support/le_bytes_oracle.h"
#include "support/test_rng.h"

namespace zuro::testing {
namespace {

const mpz_class kQ = fq_modulus();
const mpz_class kTwo384 = mpz_class(1) << 384;

const std::string kInvalid = "IoError: Invalid field element";
const std::string kEof = "IoError: failed to fill whole buffer";
const std::string kFlags = "the call expects empty flags";

std::vector<uint8_t> fq_bytes(const mpz_class& v, uint8_t flag_bits = 0) {
  return with_last_byte_or(le_bytes(v, 48), flag_bits);
}

struct ReadCase {
  std::string name;
  std::vector<uint8_t> input;
  std::optional<mpz_class> value;   // absent: the read fails with `error`
  std::optional<PointFlags> flags;  // for read_fq_with_flags
  std::string error;
  std::size_t remaining_after;
};

void expect_read(const ReadCase& c, bool with_flags) {
  SCOPED_TRACE(c.name);
  ByteCursor cursor(c.input);
  std::optional<Fq> value;
  std::optional<PointFlags> flags;
  std::optional<SerializationError> error;
  if (with_flags) {
    auto got = read_fq_with_flags(cursor);
    if (got) {
      std::tie(value, flags) = got.value();
    } else {
      error = got.error();
    }
  } else {
    auto got = read_fq(cursor);
    if (got) {
      value = got.value();
    } else {
      error = got.error();
    }
  }
  if (c.value) {
    ASSERT_FALSE(error.has_value()) << to_string(*error);
    EXPECT_EQ(value_of(*value), *c.value);
    EXPECT_EQ(held_integer(*value), mpz_class(*c.value * kTwo384 % kQ));
    if (with_flags) {
      EXPECT_EQ(flags, c.flags);
    }
  } else {
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(to_string(*error), c.error);
  }
  EXPECT_EQ(cursor.size(), c.remaining_after);
  EXPECT_EQ(cursor.remaining().data(), c.input.data() + (c.input.size() - c.remaining_after));
}

TEST(ReadFq, TableOfInputs) {
  const std::vector<uint8_t> zeros_47(47, 0);
  const std::vector<ReadCase> cases = {
      {"zero", fq_bytes(0), mpz_class(0), {}, "", 0},
      {"one", fq_bytes(1), mpz_class(1), {}, "", 0},
      {"q - 1", fq_bytes(kQ - 1), kQ - 1, {}, "", 0},
      {"byte 47 = 0x01 is a valid value", fq_bytes((mpz_class(1) << 376) + 5), (mpz_class(1) << 376) + 5, {}, "", 0},
      {"trailing bytes stay", concat(fq_bytes(7), {1, 2}), mpz_class(7), {}, "", 2},
      {"q", fq_bytes(kQ), std::nullopt, {}, kInvalid, 0},
      {"2^377", fq_bytes(mpz_class(1) << 377), std::nullopt, {}, kInvalid, 0},
      {"byte 47 = 0x80", concat(zeros_47, {0x80}), std::nullopt, {}, kFlags, 0},
      {"byte 47 = 0x40 is part of the value", concat(zeros_47, {0x40}), std::nullopt, {}, kInvalid, 0},
      {"byte 47 = 0xc0", concat(zeros_47, {0xc0}), std::nullopt, {}, kFlags, 0},
      {"flags are checked before the range", fq_bytes(kQ, 0x80), std::nullopt, {}, kFlags, 0},
      {"47 bytes take nothing", zeros_47, std::nullopt, {}, kEof, 47},
      {"empty", {}, std::nullopt, {}, kEof, 0},
  };
  for (const auto& c : cases) expect_read(c, false);
}

TEST(ReadFqWithFlags, TableOfInputs) {
  const std::vector<uint8_t> zeros_47(47, 0);
  std::vector<uint8_t> all_ones_unflagged(48, 0xff);
  all_ones_unflagged[47] = 0x3f;
  const std::vector<ReadCase> cases = {
      {"0x40 on zero", concat(zeros_47, {0x40}), mpz_class(0), PointFlags::Infinity, "", 0},
      {"infinity need not have x zero", fq_bytes(kQ - 1, 0x40), kQ - 1, PointFlags::Infinity, "", 0},
      {"bit 7 on a valid value", fq_bytes(5, 0x80), mpz_class(5), PointFlags::LargerY, "", 0},
      {"bit 7 on q - 1", fq_bytes(kQ - 1, 0x80), kQ - 1, PointFlags::LargerY, "", 0},
      {"neither bit", fq_bytes(kQ - 1), kQ - 1, PointFlags::SmallerY, "", 0},
      {"neither bit on zero", fq_bytes(0), mpz_class(0), PointFlags::SmallerY, "", 0},
      {"trailing bytes stay", concat(fq_bytes(3, 0x80), {4}), mpz_class(3), PointFlags::LargerY, "", 1},
      {"byte 47 = 0xc0", concat(zeros_47, {0xc0}), std::nullopt, {}, kFlags, 0},
      {"both bits on an out-of-range value", fq_bytes(kQ, 0xc0), std::nullopt, {}, kFlags, 0},
      {"q after clearing bit 7", fq_bytes(kQ, 0x80), std::nullopt, {}, kInvalid, 0},
      {"q after clearing bit 6", fq_bytes(kQ, 0x40), std::nullopt, {}, kInvalid, 0},
      {"q without flags", fq_bytes(kQ), std::nullopt, {}, kInvalid, 0},
      {"2^382 - 1 without flags", all_ones_unflagged, std::nullopt, {}, kInvalid, 0},
      {"47 bytes take nothing", zeros_47, std::nullopt, {}, kEof, 47},
  };
  for (const auto& c : cases) expect_read(c, true);
}

TEST(ReadFq, DebugTextsOfItsErrors) {
  auto debug_of = [](std::vector<uint8_t> input) {
    ByteCursor cursor(input);
    auto got = read_fq(cursor);
    std::string out;
    if (!got) fmt_serialization_error_debug(got.error(), out);
    return out;
  };
  EXPECT_EQ(debug_of(std::vector<uint8_t>(47, 0)),
            R"(IoError(IoError { kind: UnexpectedEof, message: "failed to fill whole buffer" }))");
  EXPECT_EQ(debug_of(fq_bytes(kQ)), R"(IoError(IoError { kind: Other, message: "Invalid field element" }))");
  EXPECT_EQ(debug_of(fq_bytes(0, 0x80)), "UnexpectedFlags");
}

TEST(FqFromUintChecked, RangeBoundariesAndStoredForm) {
  EXPECT_EQ(fq_from_uint_checked(from_mpz<6>(kQ - 1)).value(), kFqMinusOne);
  EXPECT_EQ(fq_from_uint_checked(Uint384{}).value(), kFqZero);
  EXPECT_EQ(fq_from_uint_checked(Uint384{{2, 0, 0, 0, 0, 0}}).value().limbs,
            bigint_from_hex<6>("0x011accc3c5fbe93499e92b7f007909d0f69d2f6edcf8c60b3efb675314fa7fe4a2813f06ffffff6205"
                               "9bfffffffffed0")
                .limbs);
  for (const mpz_class& bad : std::vector<mpz_class>{kQ, kQ + 1, kTwo384 - 1}) {
    auto got = fq_from_uint_checked(from_mpz<6>(bad));
    ASSERT_FALSE(got.has_value());
    EXPECT_EQ(got.error(), (IoError{IoErrorKind::Other, "Invalid field element"}));
  }
}

TEST(WriteFq, OneIsTheCanonicalValue) {
  std::vector<uint8_t> area(48, 0xee);
  ASSERT_TRUE(write_fq(kFqOne, area).has_value());
  std::vector<uint8_t> expected(48, 0);
  expected[0] = 1;
  EXPECT_EQ(area, expected);
}

TEST(WriteFq, ShortAreaGetsWhatFitsThenFails) {
  // q - 1 has no 0xaa byte, so any write past the area would show in the backing buffer.
  const std::vector<uint8_t> full = le_bytes(kQ - 1, 48);
  for (std::size_t room : {0u, 7u, 8u, 20u, 47u, 48u, 60u}) {
    SCOPED_TRACE(room);
    std::vector<uint8_t> backing(64, 0xaa);
    auto got = write_fq(kFqMinusOne, std::span<uint8_t>(backing.data(), room));
    const std::size_t written = std::min<std::size_t>(room, 48);
    for (std::size_t i = 0; i < backing.size(); ++i) EXPECT_EQ(backing[i], i < written ? full[i] : 0xaa) << i;
    if (room >= 48) {
      EXPECT_TRUE(got.has_value());
    } else {
      ASSERT_FALSE(got.has_value());
      EXPECT_EQ(got.error(), (IoError{IoErrorKind::WriteZero, "failed to write whole buffer"}));
    }
  }
}

TEST(FqBytes, RandomValuesRoundTripAgainstGmp) {
  TestRng rng = test_rng();
  std::vector<uint8_t> stream;
  std::vector<mpz_class> values;
  for (int i = 0; i < 300; ++i) {
    const mpz_class v = value_of(random_fq(rng));
    values.push_back(v);
    auto a = fq_from_uint_checked(from_mpz<6>(v));
    ASSERT_TRUE(a.has_value());
    ASSERT_EQ(to_mpz(fq_to_uint(a.value())), v);
    ASSERT_EQ(held_integer(a.value()), mpz_class(v * kTwo384 % kQ));

    std::vector<uint8_t> bytes(48);
    ASSERT_TRUE(write_fq(a.value(), bytes).has_value());
    ASSERT_EQ(bytes, le_bytes(v, 48));
    stream.insert(stream.end(), bytes.begin(), bytes.end());
  }
  // Alternate the two readers over the concatenated forms, flag bits added where allowed.
  for (std::size_t i = 1; i < values.size(); i += 2) stream[48 * i + 47] |= 0x80;
  ByteCursor cursor(stream);
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i % 2 == 0) {
      auto got = read_fq(cursor);
      ASSERT_TRUE(got.has_value());
      ASSERT_EQ(value_of(got.value()), values[i]);
    } else {
      auto got = read_fq_with_flags(cursor);
      ASSERT_TRUE(got.has_value());
      ASSERT_EQ(value_of(got.value().first), values[i]);
      ASSERT_EQ(got.value().second, PointFlags::LargerY);
    }
    ASSERT_EQ(cursor.size(), stream.size() - 48 * (i + 1));
  }
}

}  // namespace
}  // namespace zuro::testing
