// G2 byte forms (read only): the generator in both forms, the choice of root, and every
// reader outcome in the order the checks run.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "curve/g2_encoding.h"
#include "curve/larger_root.h"
#include "support/point_oracle.h"
#include "support/point_read_case.h"
#include "support/test_rng.h"

namespace zuro::testing {
namespace {

G2Affine g2_point(const Fq2Int& x, const Fq2Int& y, bool infinity = false) {
  return G2Affine{Fq2{fq_of(x.c0), fq_of(x.c1)}, Fq2{fq_of(y.c0), fq_of(y.c1)}, infinity};
}

G2Affine g2_neg(const G2Affine& p) { return G2Affine{p.x, fq2_neg(p.y), p.infinity}; }

std::vector<uint8_t> compressed_bytes(const Fq2Int& x, uint8_t flags) {
  return concat(fq_bytes(x.c0), fq_bytes(x.c1, flags));
}
std::vector<uint8_t> uncompressed_bytes(const Fq2Int& x, const Fq2Int& y, uint8_t flags = 0) {
  return concat(concat(fq_bytes(x.c0), fq_bytes(x.c1)), concat(fq_bytes(y.c0), fq_bytes(y.c1, flags)));
}

using ReadCase = PointReadCase<G2Affine>;

void run(const ReadCase& c) {
  run_read_case(c, [](ByteCursor& cursor, Compress compress, Validate validate) {
    return read_g2_affine(cursor, compress, validate);
  });
}

TEST(G2Readers, TableOfInputs) {
  const Fq2Int gx = fq2_int_of(G2_GENERATOR.x), gy = fq2_int_of(G2_GENERATOR.y);
  ASSERT_TRUE(g2_int_on_curve(gx, gy));
  const uint8_t g_flag = fq2_int_is_larger_root(gy) ? 0x80 : 0;
  const G2Affine g = G2_GENERATOR, neg_g = g2_neg(G2_GENERATOR);
  const G2Affine infinity{};
  const Fq2Int one{1, 0}, zero{0, 0};
  const auto Y = Validate::Yes, N = Validate::No;
  const auto C = Compress::Yes, U = Compress::No;
  const std::vector<ReadCase> cases = {
      {"generator, compressed", compressed_bytes(gx, g_flag), C, Y, g, "", 0},
      {"generator, compressed, other root", compressed_bytes(gx, g_flag ^ 0x80), C, Y, neg_g, "", 0},
      {"generator, uncompressed", uncompressed_bytes(gx, gy), U, Y, g, "", 0},
      {"generator, uncompressed, LargerY ignored", uncompressed_bytes(gx, gy, 0x80), U, Y, g, "", 0},
      {"trailing bytes stay", concat(uncompressed_bytes(gx, gy), {7, 7}), U, Y, g, "", 2},
      {"compressed infinity ignores x", compressed_bytes({3, 4}, 0x40), C, Y, infinity, "", 0},
      {"uncompressed infinity keeps its coordinates", uncompressed_bytes({3, 4}, {5, 6}, 0x40), U, Y,
       g2_point({3, 4}, {5, 6}, true), "", 0},
      {"bit 7 on x.c0, compressed", concat(fq_bytes(gx.c0, 0x80), fq_bytes(gx.c1)), C, N, std::nullopt, kFlagsText, 48},
      {"both flags on x.c1, compressed", compressed_bytes(gx, 0xC0), C, N, std::nullopt, kFlagsText, 0},
      {"x.c1 = q with Infinity", compressed_bytes({0, kQ}, 0x40), C, N, std::nullopt, kInvalidElementText, 0},
      {"x.c0 = q before bad flags on x.c1", compressed_bytes({kQ, 0}, 0xC0), C, N, std::nullopt, kInvalidElementText,
       48},
      {"95 bytes, compressed", std::vector<uint8_t>(95, 0), C, N, std::nullopt, kEofText, 47},
      {"bit 7 on x.c1, uncompressed",
       concat(concat(fq_bytes(gx.c0), fq_bytes(gx.c1, 0x80)), concat(fq_bytes(gy.c0), fq_bytes(gy.c1))), U, N,
       std::nullopt, kFlagsText, 96},
      {"bit 7 on y.c0, uncompressed",
       concat(concat(fq_bytes(gx.c0), fq_bytes(gx.c1)), concat(fq_bytes(gy.c0, 0x80), fq_bytes(gy.c1))), U, N,
       std::nullopt, kFlagsText, 48},
      {"bit 6 on y.c0 is part of its value",
       concat(concat(fq_bytes(gx.c0), fq_bytes(gx.c1)), concat(fq_bytes(gy.c0, 0x40), fq_bytes(gy.c1))), U, N,
       std::nullopt, kInvalidElementText, 48},
      {"both flags on y.c1", uncompressed_bytes(gx, gy, 0xC0), U, N, std::nullopt, kFlagsText, 0},
      {"191 bytes", std::vector<uint8_t>(191, 0), U, N, std::nullopt, kEofText, 47},
      {"off the curve, not validated", uncompressed_bytes(one, one), U, N, g2_point(one, one), "", 0},
      {"off the curve, validated", uncompressed_bytes(one, one), U, Y, std::nullopt, kInvalidDataText, 0},
      {"zero point is off the curve", uncompressed_bytes(zero, zero), U, Y, std::nullopt, kInvalidDataText, 0},
  };
  for (const auto& c : cases) run(c);
}

TEST(G2Readers, UncheckedReadIsTheUncompressedReadWithoutValidation) {
  const Fq2Int gx = fq2_int_of(G2_GENERATOR.x), gy = fq2_int_of(G2_GENERATOR.y);
  const Fq2Int one{1, 0};
  for (const auto& bytes : {uncompressed_bytes(gx, gy), uncompressed_bytes(one, one), uncompressed_bytes(gx, gy, 0xC0),
                            std::vector<uint8_t>(100, 0)}) {
    ByteCursor a(bytes), b(bytes);
    auto unchecked = read_g2_affine_unchecked(a);
    auto plain = read_g2_affine(b, Compress::No, Validate::No);
    ASSERT_EQ(unchecked.has_value(), plain.has_value());
    if (plain) {
      EXPECT_EQ(unchecked.value(), plain.value());
    } else {
      EXPECT_EQ(unchecked.error(), plain.error());
    }
    EXPECT_EQ(a.size(), b.size());
  }
}

TEST(G2Readers, CompressedRootsSatisfyTheCurveAndTheFlag) {
  TestRng rng = test_rng();
  int found = 0;
  while (found < 10) {
    const Fq2Int x{value_of(random_fq(rng)), value_of(random_fq(rng))};
    for (uint8_t flag : {uint8_t{0}, uint8_t{0x80}}) {
      const auto bytes = compressed_bytes(x, flag);
      ByteCursor cursor(bytes);
      auto p = read_g2_affine(cursor, Compress::Yes, Validate::No);
      if (!p) {
        EXPECT_EQ(error_text(p.error()), kInvalidDataText);
        break;
      }
      if (flag) ++found;
      const Fq2Int y = fq2_int_of(p.value().y);
      EXPECT_TRUE(g2_int_on_curve(x, y));
      EXPECT_EQ(fq2_int_is_larger_root(y), flag != 0);
    }
  }
}

TEST(G2LargerRoot, ComparesC1FirstThenC0) {
  TestRng rng = test_rng();
  for (int i = 0; i < 100; ++i) {
    Fq2 y{random_fq(rng), (i % 4 == 0) ? kFqZero : random_fq(rng)};
    if (i % 10 == 1) y.c0 = kFqZero;
    EXPECT_EQ(fq2_is_larger_root(y), fq2_int_is_larger_root(fq2_int_of(y)));
    if (!y.is_zero()) {
      EXPECT_NE(fq2_is_larger_root(y), fq2_is_larger_root(fq2_neg(y)));
    }
  }
  EXPECT_FALSE(fq2_is_larger_root(kFq2Zero));
}

}  // namespace
}  // namespace zuro::testing
