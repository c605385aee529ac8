// Commitments and openings in the Lagrange basis against a setup with known secrets: the
// commitment must be p(beta) G and the witness (p(beta) - v)/(beta - z) G, both computed
// with GMP integers. Then every error in the order the checks run, and the stops.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <limits>
#include <utility>

#include "base/thread_pool.h"
#include "commit/kzg/kzg_check.h"
#include "commit/kzg/kzg_commit.h"
#include "commit/kzg/kzg_open.h"
#include "support/kzg_test_srs.h"
#include "support/test_rng.h"

namespace zuro::testing {
namespace {

// The code's random source over a test engine, so blinding draws follow the test seed.
class TestRngSource : public RandomSource {
 public:
  explicit TestRngSource(TestRng rng) : rng_(std::move(rng)) {}
  uint64_t next_u64() override { return rng_(); }

 private:
  TestRng rng_;
};

class ZeroSource : public RandomSource {
 public:
  uint64_t next_u64() override { return 0; }
};

using CommitResult = Result<std::pair<KZGCommitment, KZGRandomness>, CommitmentError>;

// One setup per basis size: 8 points take the MSM's small-input path, 16 its window path.
struct KzgSetup {
  TestSrs srs;
  EvaluationDomain domain;
  std::vector<Fr> elements;

  LagrangeBasis basis(bool with_gamma = true) const {
    return LagrangeBasis{G1AffinePoints::view(srs.lagrange_points),
                         with_gamma ? G1AffinePoints::view(srs.gamma_powers) : G1AffinePoints{}, domain};
  }
};

const KzgSetup& setup(uint64_t n) {
  static const KzgSetup small = [] {
    KzgSetup s{make_test_srs(8, 4), *new_evaluation_domain(8), {}};
    s.elements = domain_elements(s.domain);
    return s;
  }();
  static const KzgSetup large = [] {
    KzgSetup s{make_test_srs(16, 4), *new_evaluation_domain(16), {}};
    s.elements = domain_elements(s.domain);
    return s;
  }();
  return n == 8 ? small : large;
}

std::vector<Fr> random_evaluations(std::size_t n, TestRng& rng) {
  std::vector<Fr> e;
  for (std::size_t i = 0; i < n; ++i) e.push_back(random_fr(rng));
  return e;
}

CommitResult commit(const LagrangeBasis& basis, std::span<const Fr> e, std::optional<uint64_t> bound = std::nullopt,
                    RandomSource* rng = nullptr, bool terminated = false) {
  const std::atomic<bool> terminator{terminated};
  return kzg_commit_lagrange(basis, e, bound, terminator, rng);
}

std::string error_text(const CommitmentError& e) { return to_string(e); }

TEST(KZGSetup, DomainPointsAreTheOracleRootPowers) {
  for (uint64_t n : {8u, 16u}) {
    const KzgSetup& s = setup(n);
    ASSERT_EQ(s.elements.size(), n);
    EXPECT_EQ(mpz_values(s.elements), s.srs.domain) << n;
  }
}

TEST(KZGCommit, CommitmentIsThePolynomialAtBetaTimesG) {
  TestRng rng = test_rng();
  for (uint64_t n : {8u, 16u}) {
    const KzgSetup& s = setup(n);
    // Fewer evaluations than points count as zeros at the remaining points.
    for (std::size_t count : {n, n / 2 + 1}) {
      const auto e = random_evaluations(count, rng);
      const auto r = commit(s.basis(), e);
      ASSERT_TRUE(r) << error_text(r.error());
      EXPECT_EQ(r.value().first.point, s.srs.commitment_of(mpz_values(e))) << "n " << n << " count " << count;
      EXPECT_TRUE(r.value().second.blinding_poly.coeffs.empty());
    }
  }
}

TEST(KZGCommit, OwnedAndViewedBasesAgree) {
  TestRng rng = test_rng();
  const KzgSetup& s = setup(16);
  const auto e = random_evaluations(16, rng);
  const LagrangeBasis owned{G1AffinePoints::owned(s.srs.lagrange_points), G1AffinePoints::owned(s.srs.gamma_powers),
                            s.domain};
  ASSERT_TRUE(owned.lagrange_points.is_owned());
  const LagrangeBasis copy = owned;  // an owned copy must not point into the original
  EXPECT_NE(copy.lagrange_points.span().data(), owned.lagrange_points.span().data());
  EXPECT_EQ(commit(copy, e).value().first, commit(s.basis(), e).value().first);
}

TEST(KZGCommit, AllZeroEvaluationsCommitToInfinity) {
  for (uint64_t n : {8u, 16u}) {
    const std::vector<Fr> zeros(n, kFrZero);
    const auto r = commit(setup(n).basis(), zeros);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r.value().first.point.infinity);
    EXPECT_EQ(r.value().first.point, g1_to_affine(g1_zero()));
  }
}

TEST(KZGOpen, HonestWitnessChecksAndChangedInputsDoNot) {
  TestRng rng = test_rng();
  for (uint64_t n : {8u, 16u}) {
    const KzgSetup& s = setup(n);
    const auto e = random_evaluations(n, rng);
    const Fr z = random_fr(rng);
    const mpz_class v = s.srs.interpolate_at(mpz_values(e), value_of(z));
    const KZGCommitment c = commit(s.basis(), e).value().first;

    const auto proof = kzg_open_lagrange(s.basis(), s.elements, e, z, fr_of(v));
    ASSERT_TRUE(proof) << error_text(proof.error());
    EXPECT_EQ(proof.value().w, s.srs.witness_of(mpz_values(e), value_of(z)));
    EXPECT_FALSE(proof.value().hiding_value);

    const KZGVerifierKey& vk = s.srs.vk;
    EXPECT_TRUE(kzg_check(vk, c, z, fr_of(v), proof.value()).value());
    EXPECT_FALSE(kzg_check(vk, c, z, fr_of(mod_r(v + 1)), proof.value()).value());
    EXPECT_FALSE(kzg_check(vk, c, fr_of(mod_r(value_of(z) + 1)), fr_of(v), proof.value()).value());
    EXPECT_FALSE(kzg_check(vk, KZGCommitment{kG1Generator}, z, fr_of(v), proof.value()).value());
  }
}

TEST(KZGOpen, SameWitnessOnOneThreadAndOnMany) {
  TestRng rng = test_rng();
  const KzgSetup& s = setup(16);
  const auto e = random_evaluations(16, rng);
  const Fr z = random_fr(rng);
  const Fr v = fr_of(s.srs.interpolate_at(mpz_values(e), value_of(z)));
  ThreadPool one(1);
  const auto single = one.execute([&] { return kzg_open_lagrange(s.basis(), s.elements, e, z, v).value(); });
  EXPECT_EQ(single, kzg_open_lagrange(s.basis(), s.elements, e, z, v).value());
}

TEST(KZGHiding, BlindingPolynomialTimesGammaPowersIsAdded) {
  TestRng rng = test_rng();
  const KzgSetup& s = setup(16);
  const auto e = random_evaluations(16, rng);
  TestRngSource source(test_rng("blinding"));
  const auto r = commit(s.basis(), e, 2, &source);
  ASSERT_TRUE(r) << error_text(r.error());
  const auto blinding = mpz_values(r.value().second.blinding_poly.coeffs);
  ASSERT_EQ(blinding.size(), 4u) << "hiding bound 2 draws a polynomial of degree 3";
  const auto blinding_at = [&](const mpz_class& x) {
    mpz_class sum = 0;
    for (std::size_t i = 0; i < blinding.size(); ++i) sum += blinding[i] * pow_r(x, i);
    return mod_r(sum);
  };
  const mpz_class& beta = s.srs.beta;
  const mpz_class p_beta = s.srs.interpolate_at(mpz_values(e), beta);
  EXPECT_EQ(r.value().first.point, g1_times(p_beta + blinding_at(beta) * s.srs.gamma));

  // The opening of the unblinded part plus the blinding's own witness on gamma G checks
  // only together with the hiding value b(z).
  const Fr z = random_fr(rng);
  const mpz_class v = s.srs.interpolate_at(mpz_values(e), value_of(z));
  const KZGProof plain = kzg_open_lagrange(s.basis(), s.elements, e, z, fr_of(v)).value();
  const mpz_class u = blinding_at(value_of(z));
  G1Projective w = g1_from_affine(plain.w);
  g1_add_assign_mixed(w, g1_times((blinding_at(beta) - u) * s.srs.gamma * inv_r(beta - value_of(z))));
  const KZGProof hiding{g1_to_affine(w), fr_of(u)};
  EXPECT_TRUE(kzg_check(s.srs.vk, r.value().first, z, fr_of(v), hiding).value());
  EXPECT_FALSE(kzg_check(s.srs.vk, r.value().first, z, fr_of(v), KZGProof{hiding.w, std::nullopt}).value());
}

TEST(KZGErrors, EachErrorInTheOrderTheChecksRun) {
  TestRng rng = test_rng();
  const KzgSetup& s = setup(16);
  const auto e = random_evaluations(16, rng);
  const auto too_many = random_evaluations(17, rng);
  const auto half = random_evaluations(8, rng);
  const Fr in_domain = s.elements[3];
  const Fr outside = random_fr(rng);
  const std::string too_many_text =
      "the number of coefficients in the polynomial (17) is greater thanthe maximum number of powers in `Powers` (16)";
  TestRngSource source(test_rng("blinding"));
  ZeroSource zeros;

  struct Case {
    const char* why;
    std::function<std::optional<CommitmentError>()> run;
    std::string text;
  };
  const auto commit_error = [](CommitResult r) -> std::optional<CommitmentError> {
    if (r) return std::nullopt;
    return std::move(r).error();
  };
  const auto open_error = [&](std::span<const Fr> ev, const Fr& z) -> std::optional<CommitmentError> {
    auto r = kzg_open_lagrange(s.basis(), s.elements, ev, z, kFrOne);
    if (r) return std::nullopt;
    return std::move(r).error();
  };
  const Case cases[] = {
      {"commit: too many", [&] { return commit_error(commit(s.basis(), too_many)); }, too_many_text},
      {"commit: too many before terminated",
       [&] { return commit_error(commit(s.basis(), too_many, std::nullopt, nullptr, true)); }, too_many_text},
      {"commit: terminated", [&] { return commit_error(commit(s.basis(), e, std::nullopt, nullptr, true)); },
       "terminated"},
      {"commit: terminated before the hiding checks",
       [&] { return commit_error(commit(s.basis(), e, 1, nullptr, true)); }, "terminated"},
      {"commit: missing rng", [&] { return commit_error(commit(s.basis(), e, 1)); },
       "hiding commitments require `Some(rng)`"},
      {"commit: blinding drawn as zero", [&] { return commit_error(commit(s.basis(), e, 0, &zeros)); },
       "this scheme does not support non-`None` hiding bounds that are 0"},
      {"commit: blinding degree 6 over 4 gamma powers", [&] { return commit_error(commit(s.basis(), e, 5, &source)); },
       "the degree of the hiding poly (6) is not less than the maximum number of powers in `Powers` (4)"},
      {"commit: blinding degree 4 over 4 gamma powers", [&] { return commit_error(commit(s.basis(), e, 3, &source)); },
       "the degree of the hiding poly (4) is not less than the maximum number of powers in `Powers` (4)"},
      {"commit: any blinding without gamma powers", [&] { return commit_error(commit(s.basis(false), e, 0, &source)); },
       "the degree of the hiding poly (1) is not less than the maximum number of powers in `Powers` (0)"},
      {"open: too many", [&] { return open_error(too_many, outside); }, too_many_text},
      {"open: too many before the point check", [&] { return open_error(too_many, in_domain); }, too_many_text},
      {"open: point in the domain", [&] { return open_error(e, in_domain); }, "Point cannot be in the domain"},
      {"open: one is in the domain", [&] { return open_error(e, kFrOne); }, "Point cannot be in the domain"},
      {"open: point check before the length check", [&] { return open_error(half, in_domain); },
       "Point cannot be in the domain"},
      {"open: half the evaluations", [&] { return open_error(half, outside); },
       "`evaluations.len()` must equal `domain.size()`"},
      {"open: no evaluations", [&] { return open_error({}, outside); },
       "`evaluations.len()` must equal `domain.size()`"},
  };
  for (const auto& c : cases) {
    const auto error = c.run();
    ASSERT_TRUE(error) << c.why;
    EXPECT_EQ(error_text(*error), c.text) << c.why;
  }

  // The variants themselves, for callers that match on them.
  const auto variant = commit(s.basis(), too_many).error();
  ASSERT_TRUE(variant.is<CommitmentError::TooManyCoefficients>());
  EXPECT_EQ(std::get<CommitmentError::TooManyCoefficients>(variant.value).num_coefficients, 17u);
  EXPECT_EQ(std::get<CommitmentError::TooManyCoefficients>(variant.value).num_powers, 16u);
  EXPECT_TRUE(open_error(e, in_domain)->is<CommitmentError::AnyhowError>());
  EXPECT_TRUE(commit(s.basis(), e, std::nullopt, nullptr, true).error().is<CommitmentError::Terminated>());
}

TEST(KZGDeathTest, BrokenPreconditionsStop) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TestRng rng = test_rng();
  const KzgSetup& s = setup(16);
  const auto seven = random_evaluations(7, rng);
  EXPECT_DEATH((void)commit(s.basis(), seven), "assertion `left == right` failed.*\n  left: 8\n right: 16");

  // Nine evaluations pass the length check (their padded size is 16) but there are 16
  // domain elements for them.
  const auto nine = random_evaluations(9, rng);
  EXPECT_DEATH((void)kzg_open_lagrange(s.basis(), s.elements, nine, random_fr(rng), kFrOne),
               "iterators must have the same length\n  left: 16\n right: 9");
  const auto sixteen = random_evaluations(16, rng);
  EXPECT_DEATH((void)kzg_open_lagrange(s.basis(), std::span(s.elements).first(15), sixteen, random_fr(rng), kFrOne),
               "iterators must have the same length\n  left: 15\n right: 16");

  // A blinding polynomial of 2^64 coefficients cannot exist; no wrap-around to degree 0.
  TestRngSource source(test_rng("blinding"));
  EXPECT_DEATH((void)commit(s.basis(), sixteen, std::numeric_limits<uint64_t>::max(), &source), "capacity overflow");
  EXPECT_DEATH((void)commit(s.basis(), sixteen, std::numeric_limits<uint64_t>::max() - 1, &source),
               "capacity overflow");
}

}  // namespace
}  // namespace zuro::testing
