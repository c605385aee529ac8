#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gpu/kernels/msm_kernels.h"
#include "gpu/kernels/msm_test_support.h"
#include "gpu/kernels/xyzz_arith.h"
#include "support/test_rng.h"

namespace zuro::testing {
namespace {

constexpr std::size_t kMultiples = 2048;

// A recognisable pattern for outputs that no thread may write.
xyzz_t unwritten() {
  xyzz_t p;
  std::memset(&p, 0xa5, sizeof p);
  return p;
}

// Runs msm_init over bases[start .. start + count) with `threads` threads in blocks of
// `block`, into an output of `slots` × 2048 points pre-filled with `unwritten()`.
std::vector<xyzz_t> run_init(const std::vector<affine_inf_t>& bases, uint64_t start, uint64_t count, unsigned block,
                             unsigned blocks, std::size_t slots) {
  std::vector<xyzz_t> out(slots * kMultiples, unwritten());
  launch_msm_kernel_on_cpu(&msm_init, dim3(blocks), dim3(block), 0, bases.data(), out.data(), uint64_t{104}, start,
                           count);
  return out;
}

// Checks that `p` is the finite point `expected`: X = x·ZZ, Y = y·ZZZ and ZZ^3 = ZZZ^2 != 0,
// without an inversion.
void expect_represents(const xyzz_t& p, const G1Affine& expected) {
  ASSERT_FALSE(expected.infinity);
  const Fq zz = to_fq(p.ZZ), zzz = to_fq(p.ZZZ);
  ASSERT_NE(zz, kFqZero);
  EXPECT_EQ(fq_mul(fq_square(zz), zz), fq_square(zzz));
  EXPECT_EQ(to_fq(p.X), fq_mul(expected.x, zz));
  EXPECT_EQ(to_fq(p.Y), fq_mul(expected.y, zzz));
}

TEST(MsmInit, EveryEntryIsItsMultipleOfTheBase) {
  auto rng = test_rng();
  std::vector<G1Affine> points;
  for (int i = 0; i < 5; ++i) points.push_back(random_g1(rng));
  std::vector<affine_inf_t> bases;
  for (const auto& p : points) bases.push_back(to_device_affine_inf(p));

  // Bases 1..3 through two blocks of two threads: the fourth thread is idle, and the output
  // is indexed by thread, not by base.
  const auto out = run_init(bases, 1, 3, 2, 2, 4);

  // Base 1: every multiple, against the curve code's running sum.
  std::vector<G1Projective> running(kMultiples);
  for (std::size_t k = 1; k < kMultiples; ++k) {
    running[k] = running[k - 1];
    g1_add_assign_mixed(running[k], points[1]);
  }
  const auto expected = g1_batch_normalize(running);
  EXPECT_TRUE(is_infinity(out[0]));
  EXPECT_TRUE(same_bytes(out[1], xyzz_t{bases[1].x, bases[1].y, fp_t::one(), fp_t::one()}));
  for (std::size_t k = 2; k < kMultiples; ++k) {
    SCOPED_TRACE(k);
    expect_represents(out[k], expected[k]);
    if (HasFailure()) return;
  }

  // Bases 2 and 3: selected multiples against scalar multiplication.
  std::vector<uint64_t> ks = {1, 2, 3, 1024, 2047};
  for (int i = 0; i < 6; ++i) ks.push_back(rng() % kMultiples);
  for (std::size_t t = 1; t < 3; ++t) {
    EXPECT_TRUE(is_infinity(out[t * kMultiples])) << t;
    for (uint64_t k : ks) {
      SCOPED_TRACE(::testing::Message() << "base " << t + 1 << " k " << k);
      if (k != 0) expect_represents(out[t * kMultiples + k], g1_times(points[t + 1], k));
    }
  }
  for (std::size_t k = 0; k < kMultiples; ++k) ASSERT_TRUE(same_bytes(out[3 * kMultiples + k], unwritten())) << k;
}

TEST(MsmInit, FlaggedBasesGiveInfinityAndOtherFlagBitsAreIgnored) {
  auto rng = test_rng();
  const G1Affine p = random_g1(rng);
  affine_inf_t flagged = to_device_affine_inf(p);  // real coordinates, but flagged
  flagged.flags = 1;
  affine_inf_t unflagged = to_device_affine_inf(p);
  unflagged.flags = 0xfffffffeu;  // every bit but bit 0, as when the flag byte sits among other bytes
  unflagged.padding[0] = 0x12345678;
  const auto out = run_init({flagged, unflagged}, 0, 2, 32, 1, 2);
  for (std::size_t k = 0; k < kMultiples; ++k) ASSERT_TRUE(is_infinity(out[k])) << k;
  for (uint64_t k : {1, 2, 2047}) {
    SCOPED_TRACE(k);
    expect_represents(out[kMultiples + k], g1_times(p, k));
  }
}

TEST(MsmInit, PointOfOrderThreeCyclesThroughEveryBranch) {
  // (0, 1): k = 1 restarts from infinity, k = 2 doubles, k = 3 cancels (opposite points) and
  // k = 4 restarts again, so entry k is (k mod 3)·(0, 1).
  const G1Affine p = order_three_point();
  const auto out = run_init({to_device_affine_inf(p)}, 0, 1, 1, 1, 1);
  const G1Affine minus_p = g1_affine_neg(p);
  for (std::size_t k = 0; k < kMultiples; ++k) {
    SCOPED_TRACE(k);
    switch (k % 3) {
      case 0: ASSERT_TRUE(is_infinity(out[k])); break;
      case 1: ASSERT_TRUE(same_bytes(out[k], xyzz_t{to_fp(p.x), to_fp(p.y), fp_t::one(), fp_t::one()})); break;
      case 2: ASSERT_EQ(to_g1(out[k]), minus_p); break;
    }
  }
}

// The multiples of one base as a single device thread computes them, one mixed addition per
// entry: the reference for any way the CPU layer groups its threads.
std::vector<xyzz_t> per_thread_multiples(const affine_inf_t& base) {
  std::vector<xyzz_t> multiples(kMultiples);
  xyzz_t acc = xyzz_infinity();
  for (std::size_t k = 0; k < kMultiples; ++k) {
    multiples[k] = acc;
    xyzz_add_mixed(acc, base);
  }
  return multiples;
}

// Bases that leave the general addition somewhere along their chain, or that must not be
// computed in the field's lanes at all.
affine_inf_t unusual_base(int kind, std::mt19937_64& rng) {
  switch (kind) {
    case 0: {  // flagged: infinity throughout
      affine_inf_t b = to_device_affine_inf(random_g1(rng));
      b.flags = 1;
      return b;
    }
    case 1: return to_device_affine_inf(order_three_point());        // doubles, cancels, restarts
    case 2: return affine_inf_t{fp_t::zero(), fp_t::zero(), 0, {}};  // (0, 0) unflagged: doubles to ZZ = ZZZ = 0
    case 3: return to_device_affine_inf(g1_affine_neg(order_three_point()));
    default: {  // a coordinate at q, not reduced (the same point as x = 0)
      affine_inf_t b = to_device_affine_inf(order_three_point());
      std::memcpy(&b.x, kFqModulus.limbs.data(), sizeof b.x);
      return b;
    }
  }
}

// Every entry of every thread, byte for byte against the single-thread loop, for launches whose
// threads do not come in whole groups of eight and bases of every kind in different positions.
TEST(MsmInit, EveryThreadWritesTheBytesOfTheSingleThreadLoop) {
  struct Case {
    const char* name;
    unsigned block, blocks;
    uint64_t start, count;
    std::vector<int> unusual;  // (position among the bases, kind) pairs, flattened
  };
  const Case cases[] = {
      {"one group of eight distinct bases", 8, 1, 0, 8, {}},
      {"blocks of 32, a partial group at the end", 32, 1, 3, 21, {}},
      {"blocks of 12: groups cut by the block edge", 12, 3, 0, 30, {}},
      {"blocks of 5", 5, 4, 2, 19, {}},
      {"a flagged base in lane 0 and in lane 7", 16, 1, 0, 16, {0, 0, 15, 0}},
      {"bases of order three in lanes 2 and 5", 8, 2, 0, 16, {2, 1, 13, 3}},
      {"an unflagged (0, 0) base in lane 4", 8, 1, 0, 8, {4, 2}},
      {"a coordinate not below q in lane 6", 8, 2, 0, 16, {6, 4}},
      {"every kind in one group", 8, 1, 0, 8, {0, 0, 1, 1, 3, 2, 5, 3, 7, 4}},
  };
  auto rng = test_rng();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t threads = std::size_t{c.block} * c.blocks;
    std::vector<affine_inf_t> bases(c.start + threads);
    for (auto& b : bases) b = to_device_affine_inf(random_g1(rng));
    for (std::size_t i = 0; i + 1 < c.unusual.size(); i += 2)
      bases[c.start + c.unusual[i]] = unusual_base(c.unusual[i + 1], rng);
    const auto out = run_init(bases, c.start, c.count, c.block, c.blocks, threads);
    for (std::size_t t = 0; t < threads; ++t) {
      const auto want =
          t < c.count ? per_thread_multiples(bases[c.start + t]) : std::vector<xyzz_t>(kMultiples, unwritten());
      for (std::size_t k = 0; k < kMultiples; ++k)
        ASSERT_TRUE(same_bytes(out[t * kMultiples + k], want[k])) << "thread " << t << " entry " << k;
    }
  }
}

}  // namespace
}  // namespace zuro::testing
