#include "gpu/host/host_normalize.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "gpu/kernels/msm_test_support.h"
#include "host_arith_oracle.h"
#include "support/test_rng.h"

namespace zuro::testing {
namespace {

using gpu::host_affine_t;
using gpu::host_fp_t;
using gpu::host_xyzz_t;
using gpu::xyzz_to_affine_batch;
using gpu::xyzz_to_affine_each;
using host_arith::W6;

static_assert(sizeof(host_xyzz_t) == sizeof(xyzz_t) && sizeof(host_affine_t) == sizeof(affine_t));

host_fp_t fp_of(const W6& w) {
  host_fp_t f;
  std::memcpy(f.words, w.data(), sizeof f.words);
  return f;
}

// Arbitrary coordinates below q: the results are compared byte for byte, so the points need
// not be on the curve.
host_xyzz_t random_finite(std::mt19937_64& rng) {
  return {fp_of(host_arith::random_below_q(rng)), fp_of(host_arith::random_below_q(rng)),
          fp_of(host_arith::random_below_q(rng)), fp_of(host_arith::random_below_q(rng))};
}

// ZZZ = 0 with X and Y holding any words at all, ZZ random or zero: none of it may show.
host_xyzz_t infinity_with_garbage(std::mt19937_64& rng) {
  host_xyzz_t p{fp_of(host_arith::random_words(rng)), fp_of(host_arith::random_words(rng)), host_fp_t{}, host_fp_t{}};
  if (rng() & 1) p.ZZ = fp_of(host_arith::random_below_q(rng));
  return p;
}

bool is_zero(const host_affine_t& a) {
  const host_affine_t zero{};
  return std::memcmp(&a, &zero, sizeof a) == 0;
}

// Runs both forms on the points into buffers filled with a marker and compares every byte.
void expect_batch_matches_each(const std::vector<host_xyzz_t>& points) {
  std::vector<host_affine_t> each(points.size() + 1), batch(points.size() + 1);
  std::memset(each.data(), 0xa5, each.size() * sizeof(host_affine_t));
  std::memset(batch.data(), 0xa5, batch.size() * sizeof(host_affine_t));
  xyzz_to_affine_each(points.data(), each.data(), points.size());
  xyzz_to_affine_batch(points.data(), batch.data(), points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    ASSERT_EQ(std::memcmp(&batch[i], &each[i], sizeof(host_affine_t)), 0) << "point " << i;
    const host_fp_t zero{};
    const bool infinity = std::memcmp(&points[i].ZZZ, &zero, sizeof zero) == 0;
    EXPECT_EQ(is_zero(batch[i]), infinity) << "point " << i;
  }
  // The element after the last stays as it was.
  EXPECT_EQ(std::memcmp(&batch.back(), &each.back(), sizeof(host_affine_t)), 0);
  host_affine_t marker;
  std::memset(&marker, 0xa5, sizeof marker);
  EXPECT_EQ(std::memcmp(&batch.back(), &marker, sizeof marker), 0);
}

TEST(XyzzToAffineBatch, GivesTheBytesOfThePerPointInversion) {
  struct Case {
    std::string name;
    std::size_t count;
    std::function<bool(std::size_t)> infinity;  // which positions are at infinity
  };
  const Case cases[] = {
      {"empty", 0, [](std::size_t) { return false; }},
      {"one finite point", 1, [](std::size_t) { return false; }},
      {"one point at infinity", 1, [](std::size_t) { return true; }},
      {"two, the first at infinity", 2, [](std::size_t i) { return i == 0; }},
      {"two, the last at infinity", 2, [](std::size_t i) { return i == 1; }},
      {"first, middle and last at infinity", 17, [](std::size_t i) { return i == 0 || i == 8 || i == 16; }},
      {"a run of infinities inside", 40, [](std::size_t i) { return i >= 11 && i < 19; }},
      {"every other point at infinity", 33, [](std::size_t i) { return i % 2 == 1; }},
      {"all at infinity", 64, [](std::size_t) { return true; }},
      {"all but one at infinity", 64, [](std::size_t i) { return i != 37; }},
      {"no infinity", 257, [](std::size_t) { return false; }},
      {"one lane at infinity in every group of eight", 43, [](std::size_t i) { return i % 8 == 5; }},
      {"infinities walking through the lanes", 75, [](std::size_t i) { return i % 9 == 3; }},
      {"a whole group of eight at infinity", 23, [](std::size_t i) { return i < 8; }},
      {"the last, partial group at infinity", 21, [](std::size_t i) { return i >= 16; }},
      {"one short of a group", 7, [](std::size_t i) { return i == 6; }},
      {"one past a group", 9, [](std::size_t i) { return i == 8; }},
      {"a job of the table: entry 0 at infinity", 2048, [](std::size_t i) { return i == 0; }},
      {"a job with infinities at first, middle and last", 2048,
       [](std::size_t i) { return i == 0 || i == 1024 || i == 2047; }},
      {"a job of a base at infinity", 2048, [](std::size_t) { return true; }},
  };
  auto rng = test_rng();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<host_xyzz_t> points(c.count);
    for (std::size_t i = 0; i < c.count; ++i)
      points[i] = c.infinity(i) ? infinity_with_garbage(rng) : random_finite(rng);
    expect_batch_matches_each(points);
  }
}

// ZZZ at the edge values (1 and the Montgomery one among them: the stand-in for infinity in
// the running product), beside points at infinity.
TEST(XyzzToAffineBatch, GivesTheBytesOfThePerPointInversionOnEdgeDenominators) {
  auto rng = test_rng();
  std::vector<host_xyzz_t> points;
  for (const mpz_class& v : host_arith::edge_values()) {
    host_xyzz_t p = random_finite(rng);
    p.ZZZ = fp_of(host_arith::w6(v));
    points.push_back(p);
    points.push_back(infinity_with_garbage(rng));
  }
  expect_batch_matches_each(points);
}

// Real points with rescaled coordinates against the curve code's affine form.
TEST(XyzzToAffineBatch, GivesTheAffineFormOfCurvePoints) {
  auto rng = test_rng();
  std::vector<G1Affine> expected;
  std::vector<host_xyzz_t> points;
  for (int i = 0; i < 12; ++i) {
    expected.push_back(i % 5 == 2 ? G1Affine{} : random_g1(rng));
    host_xyzz_t p;
    if (expected.back().infinity) {
      p = infinity_with_garbage(rng);
    } else {
      const xyzz_t d = to_xyzz(expected.back(), random_fq(rng));
      std::memcpy(&p, &d, sizeof p);
    }
    points.push_back(p);
  }
  std::vector<host_affine_t> out(points.size());
  xyzz_to_affine_batch(points.data(), out.data(), points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    const affine_t want = to_device_affine(expected[i]);
    EXPECT_EQ(std::memcmp(&out[i], &want, sizeof want), 0) << i;
  }
}

}  // namespace
}  // namespace zuro::testing
