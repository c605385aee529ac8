// G1 byte forms: writer bytes against integers, round trips, and every reader outcome in
// the order the checks run.
#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "curve/g1_encoding.h"
#include "curve/g1_from_x.h"
#include "support/point_oracle.h"
#include "support/point_read_case.h"
#include "support/test_rng.h"

namespace zuro::testing {
namespace {

std::vector<uint8_t> to_vec(std::span<const uint8_t> s) { return {s.begin(), s.end()}; }

std::vector<uint8_t> expected_compressed(const G1Affine& p) {
  if (p.infinity) return fq_bytes(0, 0x40);
  return fq_bytes(value_of(p.x), is_larger_root(value_of(p.y)) ? 0x80 : 0);
}

std::vector<uint8_t> expected_uncompressed(const G1Affine& p) {
  return concat(fq_bytes(value_of(p.x)), fq_bytes(value_of(p.y), p.infinity ? 0x40 : 0));
}

// The smallest x >= start for which x^3 + 1 is (is_square) or is not a square mod q.
mpz_class find_x(mpz_class start, bool is_square) {
  while (is_square_mod_q(g1_rhs(start)) != is_square || g1_rhs(start) == 0) ++start;
  return start;
}

TEST(G1Writers, BytesMatchTheIntegerForms) {
  TestRng rng = test_rng();
  std::vector<G1Affine> points{kG1Generator, g1_affine_neg(kG1Generator)};
  for (int i = 0; i < 20; ++i) points.push_back(random_g1_subgroup_point(rng));
  for (const auto& p : points) {
    EXPECT_EQ(to_vec(write_g1_compressed(p)), expected_compressed(p));
    EXPECT_EQ(to_vec(write_g1_uncompressed(p)), expected_uncompressed(p));
  }
}

TEST(G1Writers, PointAtInfinityAndZeroY) {
  const std::vector<uint8_t> compressed_infinity = g1_infinity_compressed_bytes();
  const std::vector<uint8_t> uncompressed_infinity = g1_infinity_uncompressed_bytes();

  const G1Affine infinity = g1_to_affine(g1_zero());
  EXPECT_EQ(to_vec(write_g1_compressed(infinity)), compressed_infinity);
  EXPECT_EQ(to_vec(write_g1_uncompressed(infinity)), uncompressed_infinity);
  // Compressed infinity drops the held coordinates; uncompressed writes them as held.
  const G1Affine odd_infinity = g1_point(5, 7, true);
  EXPECT_EQ(to_vec(write_g1_compressed(odd_infinity)), compressed_infinity);
  EXPECT_EQ(to_vec(write_g1_uncompressed(odd_infinity)), concat(fq_bytes(5), fq_bytes(7, 0x40)));

  // y = 0 has no larger root.
  EXPECT_EQ(to_vec(write_g1_compressed(g1_point(kQ - 1, 0))), fq_bytes(kQ - 1));
}

TEST(G1Writers, LargerYMarksExactlyOneOfPointAndNegation) {
  TestRng rng = test_rng();
  for (int i = 0; i < 20; ++i) {
    const G1Affine p = random_g1_subgroup_point(rng);
    auto a = write_g1_compressed(p);
    auto b = write_g1_compressed(g1_affine_neg(p));
    EXPECT_NE((a[47] & 0x80) != 0, (b[47] & 0x80) != 0);
    a[47] ^= 0x80;
    EXPECT_EQ(a, b) << "a point and its negation differ only in bit 7 of byte 47";
  }
}

TEST(G1Readers, RoundTripsOfSubgroupPoints) {
  TestRng rng = test_rng();
  std::vector<G1Affine> points{kG1Generator, g1_to_affine(g1_zero())};
  for (int i = 0; i < 20; ++i) {
    const G1Affine p = random_g1_subgroup_point(rng);
    points.push_back(p);
    points.push_back(g1_affine_neg(p));
  }
  for (const auto& p : points) {
    for (Validate v : {Validate::Yes, Validate::No}) {
      const auto compressed = write_g1_compressed(p);
      ByteCursor c1(compressed);
      auto back = read_g1_affine(c1, Compress::Yes, v);
      ASSERT_TRUE(back) << error_text(back.error());
      EXPECT_EQ(back.value(), p);
      EXPECT_EQ(c1.size(), 0u);

      const auto uncompressed = write_g1_uncompressed(p);
      ByteCursor c2(uncompressed);
      auto back2 = read_g1_affine(c2, Compress::No, v);
      ASSERT_TRUE(back2) << error_text(back2.error());
      EXPECT_EQ(back2.value(), p);
      EXPECT_EQ(c2.size(), 0u);
    }
  }
}

using ReadCase = PointReadCase<G1Affine>;

void run(const ReadCase& c) {
  run_read_case(c, [](ByteCursor& cursor, Compress compress, Validate validate) {
    return read_g1_affine(cursor, compress, validate);
  });
}

TEST(G1Readers, CompressedCases) {
  const G1Affine infinity = g1_to_affine(g1_zero());
  const mpz_class no_root = find_x(2, false);
  const mpz_class gx = value_of(kG1Generator.x), gy = value_of(kG1Generator.y);
  const uint8_t g_flag = is_larger_root(gy) ? 0x80 : 0;
  const uint8_t g_neg_flag = g_flag ^ 0x80;
  const auto Y = Validate::Yes, N = Validate::No;
  const auto C = Compress::Yes;
  const std::vector<ReadCase> cases = {
      {"generator", fq_bytes(gx, g_flag), C, Y, kG1Generator, "", 0},
      {"generator with the other root", fq_bytes(gx, g_neg_flag), C, Y, g1_affine_neg(kG1Generator), "", 0},
      {"trailing bytes stay", concat(fq_bytes(gx, g_flag), {9, 9, 9}), C, Y, kG1Generator, "", 3},
      {"infinity", fq_bytes(0, 0x40), C, Y, infinity, "", 0},
      {"infinity ignores a non-zero x", fq_bytes(12345, 0x40), C, Y, infinity, "", 0},
      {"infinity ignores x = q - 1", fq_bytes(kQ - 1, 0x40), C, N, infinity, "", 0},
      {"infinity with x = q", fq_bytes(kQ, 0x40), C, N, std::nullopt, kInvalidElementText, 0},
      {"both flags", fq_bytes(0, 0xC0), C, N, std::nullopt, kFlagsText, 0},
      {"both flags come before the range", fq_bytes(kQ, 0xC0), C, N, std::nullopt, kFlagsText, 0},
      {"x = q with LargerY", fq_bytes(kQ, 0x80), C, N, std::nullopt, kInvalidElementText, 0},
      {"bit 6 of a value is a flag, not part of x", fq_bytes(gx, 0x40), C, N, infinity, "", 0},
      {"47 bytes", std::vector<uint8_t>(47, 0), C, N, std::nullopt, kEofText, 47},
      {"length comes before flags", concat(std::vector<uint8_t>(46, 0), {0xC0}), C, N, std::nullopt, kEofText, 47},
      {"empty", {}, C, N, std::nullopt, kEofText, 0},
      {"y = 0, SmallerY", fq_bytes(kQ - 1), C, N, g1_point(kQ - 1, 0), "", 0},
      {"y = 0, LargerY", fq_bytes(kQ - 1, 0x80), C, N, g1_point(kQ - 1, 0), "", 0},
      {"y = 0 is outside the subgroup", fq_bytes(kQ - 1), C, Y, std::nullopt, kInvalidDataText, 0},
      {"no root", fq_bytes(no_root), C, N, std::nullopt, kInvalidDataText, 0},
      {"no root, LargerY", fq_bytes(no_root, 0x80), C, Y, std::nullopt, kInvalidDataText, 0},
      {"(0, 1) of order 3", fq_bytes(0), C, N, g1_point(0, 1), "", 0},
      {"(0, -1) of order 3", fq_bytes(0, 0x80), C, N, g1_point(0, kQ - 1), "", 0},
      {"order 3 fails validation", fq_bytes(0), C, Y, std::nullopt, kInvalidDataText, 0},
  };
  for (const auto& c : cases) run(c);
}

TEST(G1Readers, UncompressedCases) {
  const G1Affine infinity = g1_to_affine(g1_zero());
  const mpz_class gx = value_of(kG1Generator.x), gy = value_of(kG1Generator.y);
  const auto Y = Validate::Yes, N = Validate::No;
  const auto U = Compress::No;
  const auto infinity_bytes = to_vec(write_g1_uncompressed(infinity));
  const std::vector<ReadCase> cases = {
      {"generator", concat(fq_bytes(gx), fq_bytes(gy)), U, Y, kG1Generator, "", 0},
      {"LargerY on y is ignored", concat(fq_bytes(gx), fq_bytes(gy, 0x80)), U, Y, kG1Generator, "", 0},
      {"trailing bytes stay", concat(concat(fq_bytes(gx), fq_bytes(gy)), {1}), U, Y, kG1Generator, "", 1},
      {"the written infinity", infinity_bytes, U, Y, infinity, "", 0},
      {"infinity keeps its coordinates", concat(fq_bytes(5), fq_bytes(7, 0x40)), U, N, g1_point(5, 7, true), "", 0},
      {"such an infinity passes validation", concat(fq_bytes(5), fq_bytes(7, 0x40)), U, Y, g1_point(5, 7, true), "", 0},
      {"bit 7 on x", concat(fq_bytes(gx, 0x80), fq_bytes(gy)), U, N, std::nullopt, kFlagsText, 48},
      {"bit 7 on x comes before a short y", fq_bytes(gx, 0x80), U, N, std::nullopt, kFlagsText, 0},
      {"bit 6 on x is part of its value", concat(fq_bytes(gx, 0x40), fq_bytes(gy)), U, N, std::nullopt,
       kInvalidElementText, 48},
      {"x = q", concat(fq_bytes(kQ), fq_bytes(gy)), U, N, std::nullopt, kInvalidElementText, 48},
      {"x is checked before y", concat(fq_bytes(kQ), fq_bytes(gy, 0xC0)), U, N, std::nullopt, kInvalidElementText, 48},
      {"both flags on y", concat(fq_bytes(gx), fq_bytes(gy, 0xC0)), U, N, std::nullopt, kFlagsText, 0},
      {"y = q", concat(fq_bytes(gx), fq_bytes(kQ)), U, N, std::nullopt, kInvalidElementText, 0},
      {"y = q with Infinity", concat(fq_bytes(gx), fq_bytes(kQ, 0x40)), U, N, std::nullopt, kInvalidElementText, 0},
      {"47 bytes", std::vector<uint8_t>(47, 0), U, N, std::nullopt, kEofText, 47},
      {"95 bytes", std::vector<uint8_t>(95, 0), U, N, std::nullopt, kEofText, 47},
      {"off the curve, not validated", concat(fq_bytes(1), fq_bytes(1)), U, N, g1_point(1, 1), "", 0},
      {"off the curve, validated", concat(fq_bytes(1), fq_bytes(1)), U, Y, std::nullopt, kInvalidDataText, 0},
      {"largest coordinates, not validated", concat(fq_bytes(kQ - 1), fq_bytes(kQ - 1)), U, N, g1_point(kQ - 1, kQ - 1),
       "", 0},
      {"(0, 1) of order 3, not validated", concat(fq_bytes(0), fq_bytes(1)), U, N, g1_point(0, 1), "", 0},
      {"(0, 1) of order 3, validated", concat(fq_bytes(0), fq_bytes(1)), U, Y, std::nullopt, kInvalidDataText, 0},
      {"(q - 1, 0) of order 2, validated", concat(fq_bytes(kQ - 1), fq_bytes(0)), U, Y, std::nullopt, kInvalidDataText,
       0},
  };
  for (const auto& c : cases) run(c);
}

TEST(G1FromX, RootsAgreeWithGmp) {
  TestRng rng = test_rng();
  int with_root = 0, without_root = 0;
  for (int i = 0; i < 200; ++i) {
    const Fq x = random_fq(rng);
    const mpz_class t = g1_rhs(value_of(x));
    for (bool greatest : {false, true}) {
      const auto p = g1_affine_from_x_coordinate(x, greatest);
      if (!is_square_mod_q(t)) {
        EXPECT_FALSE(p.has_value());
        ++without_root;
        continue;
      }
      ++with_root;
      ASSERT_TRUE(p.has_value());
      const mpz_class y = value_of(p->y);
      EXPECT_FALSE(p->infinity);
      EXPECT_EQ(p->x, x);
      EXPECT_EQ(mod_q(y * y), t);
      EXPECT_EQ(is_larger_root(y), greatest);
    }
  }
  EXPECT_GT(with_root, 0);
  EXPECT_GT(without_root, 0);
  // t = 0 at x = -1: the only root is 0, for either choice.
  for (bool greatest : {false, true}) {
    EXPECT_EQ(g1_affine_from_x_coordinate(kFqMinusOne, greatest), g1_point(kQ - 1, 0));
  }
}

}  // namespace
}  // namespace zuro::testing
