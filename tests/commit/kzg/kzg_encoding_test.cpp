// Byte forms of commitments and proofs: writer bytes against integers computed with GMP,
// round trips, and every way a reader refuses its input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commit/kzg/kzg_encoding.h"
#include "curve/g1_from_x.h"
#include "support/point_oracle.h"
#include "support/test_rng.h"

namespace zuro::testing {
namespace {

std::vector<uint8_t> expected_compressed(const G1Affine& p) {
  if (p.infinity) return fq_bytes(0, 0x40);
  return fq_bytes(value_of(p.x), is_larger_root(value_of(p.y)) ? 0x80 : 0);
}

std::vector<uint8_t> compressed(const G1Affine& p) {
  std::vector<uint8_t> out;
  append_g1_compressed(p, out).value();
  return out;
}

std::vector<uint8_t> uncompressed(const G1Affine& p) {
  std::vector<uint8_t> out;
  kzg_commitment_to_bytes_uncompressed(KZGCommitment{p}, out).value();
  return out;
}

std::vector<uint8_t> proof_bytes(const KZGProof& proof) {
  std::vector<uint8_t> out;
  write_kzg_proof(proof, out).value();
  return out;
}

// The smallest x >= start whose x^3 + 1 is a non-zero square, so a point with that x exists.
mpz_class find_curve_x(mpz_class start) {
  while (!is_square_mod_q(g1_rhs(start)) || g1_rhs(start) == 0) ++start;
  return start;
}

// A curve point of order not dividing r: multiplying it by r does not give zero.
bool outside_subgroup(const G1Affine& p) { return !g1_mul_bits(p, kFrModulus).is_zero(); }

std::vector<G1Affine> sample_points() {
  TestRng rng = test_rng();
  std::vector<G1Affine> points{kG1Generator, g1_affine_neg(kG1Generator)};
  for (int i = 0; i < 16; ++i) points.push_back(random_g1_subgroup_point(rng));
  return points;
}

void expect_commitment_read_fails(const std::vector<uint8_t>& bytes, const char* why) {
  ByteCursor cursor(bytes);
  auto r = read_kzg_commitment(cursor);
  ASSERT_FALSE(r) << why;
  EXPECT_EQ(r.error().kind, IoErrorKind::Other) << why;
  EXPECT_EQ(r.error().message, "could not deserialize KZGCommitment") << why;
}

TEST(KZGCommitmentBytes, WritersMatchTheIntegerForms) {
  for (const auto& p : sample_points()) {
    const KZGCommitment c{p};
    EXPECT_EQ(compressed(p), expected_compressed(p));
    EXPECT_EQ(kzg_commitment_to_bytes(c).value(), expected_compressed(p));
    EXPECT_EQ(uncompressed(p), concat(fq_bytes(value_of(p.x)), fq_bytes(value_of(p.y))))
        << "bit 7 is never set in the uncompressed form";

    // The writers append after what the destination already holds.
    std::vector<uint8_t> out{0xAA};
    write_kzg_commitment(c, out).value();
    EXPECT_EQ(out, concat({0xAA}, expected_compressed(p)));
    kzg_commitment_to_bytes_uncompressed(c, out).value();
    EXPECT_EQ(out.size(), 1u + 48 + 96);
  }
}

TEST(KZGCommitmentBytes, PointAtInfinity) {
  const std::vector<uint8_t> compressed_infinity = g1_infinity_compressed_bytes();
  const std::vector<uint8_t> uncompressed_infinity = g1_infinity_uncompressed_bytes();

  const KZGCommitment infinity{g1_to_affine(g1_zero())};
  EXPECT_EQ(kzg_commitment_to_bytes(infinity).value(), compressed_infinity);
  EXPECT_EQ(uncompressed(infinity.point), uncompressed_infinity);

  ByteCursor cursor(compressed_infinity);
  const auto back = read_kzg_commitment(cursor);
  ASSERT_TRUE(back);
  EXPECT_TRUE(back.value().point.infinity);
}

TEST(KZGCommitmentBytes, NegationFlipsOnlyBitSevenOfTheLastByte) {
  for (const auto& p : sample_points()) {
    auto a = compressed(p);
    const auto b = compressed(g1_affine_neg(p));
    EXPECT_NE(a[47] & 0x80, b[47] & 0x80);
    a[47] ^= 0x80;
    EXPECT_EQ(a, b);
  }
}

TEST(KZGCommitmentBytes, CompressedRoundTripLeavesLaterBytesUnread) {
  for (const auto& p : sample_points()) {
    auto bytes = concat(kzg_commitment_to_bytes(KZGCommitment{p}).value(), {1, 2, 3});
    ByteCursor cursor(bytes);
    const auto back = read_kzg_commitment(cursor);
    ASSERT_TRUE(back);
    EXPECT_EQ(back.value().point, p);
    EXPECT_EQ(cursor.size(), 3u);
  }
}

TEST(KZGCommitmentBytes, ReaderRefusals) {
  const auto good = expected_compressed(kG1Generator);
  const mpz_class off_curve_x = [] {
    mpz_class x = 2;
    while (is_square_mod_q(g1_rhs(x))) ++x;
    return x;
  }();
  const mpz_class x = find_curve_x(2);
  // The curve code rebuilds y; the square is checked here against the integers.
  const G1Affine on_curve = *g1_affine_from_x_coordinate(fq_of(x), false);
  ASSERT_EQ(mod_q(value_of(on_curve.y) * value_of(on_curve.y)), g1_rhs(x)) << "a curve point";
  ASSERT_TRUE(outside_subgroup(on_curve));

  const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
      {"empty input", {}},
      {"47 bytes", std::vector<uint8_t>(good.begin(), good.end() - 1)},
      {"both flag bits", with_last_byte_or(good, 0xC0)},
      {"x equal to q", fq_bytes(kQ)},
      {"x above q", fq_bytes(kQ + 5, 0x80)},
      {"x with no curve point", fq_bytes(off_curve_x)},
      {"curve point outside the subgroup", fq_bytes(x)},
      {"order-two point (q - 1, 0)", fq_bytes(kQ - 1)},
  };
  for (const auto& [why, bytes] : cases) expect_commitment_read_fails(bytes, why);
}

TEST(KZGProofBytes, LayoutWithAndWithoutHidingValue) {
  TestRng rng = test_rng();
  const G1Affine w = random_g1_subgroup_point(rng);
  const mpz_class u("0x12ab34cd56ef7890");

  const auto plain = proof_bytes(KZGProof{w, std::nullopt});
  EXPECT_EQ(plain.size(), kKZGProofSize);
  EXPECT_EQ(plain, concat(expected_compressed(w), {0}));

  const auto hiding = proof_bytes(KZGProof{w, fr_of(u)});
  EXPECT_EQ(hiding.size(), kKZGProofWithHidingSize);
  EXPECT_EQ(hiding, concat(concat(expected_compressed(w), {1}), le_bytes(u, 32)));

  const auto at_infinity = proof_bytes(KZGProof{g1_to_affine(g1_zero()), std::nullopt});
  EXPECT_EQ(at_infinity, concat(fq_bytes(0, 0x40), {0}));
}

TEST(KZGProofBytes, RoundTripsLeaveLaterBytesUnread) {
  TestRng rng = test_rng();
  const std::vector<KZGProof> proofs = {
      {random_g1_subgroup_point(rng), std::nullopt},
      {random_g1_subgroup_point(rng), random_fr(rng)},
      {random_g1_subgroup_point(rng), fr_of(kR - 1)},
      {g1_to_affine(g1_zero()), kFrZero},
  };
  for (const auto& proof : proofs) {
    const auto bytes = concat(proof_bytes(proof), {9, 9});
    ByteCursor cursor(bytes);
    const auto back = read_kzg_proof(cursor);
    ASSERT_TRUE(back);
    EXPECT_EQ(back.value(), proof);
    EXPECT_EQ(cursor.size(), 2u);
  }
}

TEST(KZGProofBytes, ReaderRefusalsWithTheirReasons) {
  const auto w = expected_compressed(kG1Generator);
  const auto with = [&](std::vector<uint8_t> tail) { return concat(w, tail); };
  std::vector<uint8_t> top_bit(32, 0);
  top_bit[31] = 0x80;

  struct Case {
    const char* why;
    std::vector<uint8_t> bytes;
    std::string reason;
  };
  const Case cases[] = {
      {"short witness", std::vector<uint8_t>(w.begin(), w.begin() + 40), kEofText},
      {"witness with both flags", concat(with_last_byte_or(w, 0xC0), {0}), kFlagsText},
      {"witness outside the subgroup", concat(fq_bytes(kQ - 1), {0}), kInvalidDataText},
      {"no presence byte", w, kEofText},
      {"presence byte 2", with({2}), "IoError: FromBytes::read failed"},
      {"presence byte 255", with({255}), "IoError: FromBytes::read failed"},
      {"presence 1 and 31 bytes", with(concat({1}, std::vector<uint8_t>(31, 0))), kEofText},
      {"presence 1 and nothing", with({1}), kEofText},
      {"hiding value with its top bit set", with(concat({1}, top_bit)), kFlagsText},
      {"hiding value r", with(concat({1}, le_bytes(kR, 32))), kInvalidElementText},
      {"hiding value 2^255 - 1", with(concat({1}, le_bytes((mpz_class(1) << 255) - 1, 32))), kInvalidElementText},
  };
  for (const auto& c : cases) {
    ByteCursor reason_cursor(c.bytes);
    const auto with_reason = read_kzg_proof_with_reason(reason_cursor);
    ASSERT_FALSE(with_reason) << c.why;
    EXPECT_EQ(error_text(with_reason.error()), c.reason) << c.why;

    ByteCursor cursor(c.bytes);
    const auto r = read_kzg_proof(cursor);
    ASSERT_FALSE(r) << c.why;
    EXPECT_EQ(r.error().kind, IoErrorKind::Other) << c.why;
    EXPECT_EQ(r.error().message, "could not deserialize KZG proof") << c.why;
  }
}

}  // namespace
}  // namespace zuro::testing
