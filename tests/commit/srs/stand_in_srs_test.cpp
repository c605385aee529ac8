// The program's universal SRS over the compiled-in stand-in data. Its secrets are public
// (tests/data/stand_in_srs_secrets.txt, from tests/reference/stand_in_srs_secrets.py), so
// every point has a known answer: power i is beta^i G, and the inverse FFT of the first
// 16384 powers is the Lagrange basis L_i(beta) G.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <unistd.h>

#include "commit/domain/evaluation_domain.h"
#include "commit/domain/ifft_g1.h"
#include "commit/srs/program_srs_sources.h"
#include "commit/srs/universal_srs.h"
#include "support/kzg_test_srs.h"

namespace zuro {
namespace {

using namespace zuro::testing;

std::map<std::string, mpz_class> stand_in_secrets() {
  std::ifstream in(std::string(ZURO_TEST_DATA_DIR) + "/stand_in_srs_secrets.txt");
  std::map<std::string, mpz_class> out;
  std::string name, value;
  while (in >> name >> value) out[name] = mpz_class(value);
  return out;
}

G2Affine g2_times(const mpz_class& s) {
  return g2_to_affine(g2_mul_glv(g2_from_affine(G2_GENERATOR), fr_of(mod_r(s))));
}

class StandInSrs : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    secrets_ = new std::map<std::string, mpz_class>(stand_in_secrets());
    srs_ = new UniversalSRS(load_universal_srs());
  }
  static void TearDownTestSuite() {
    delete srs_;
    delete secrets_;
  }
  static const mpz_class& beta() { return secrets_->at("beta"); }
  static const mpz_class& gamma() { return secrets_->at("gamma"); }

  static std::map<std::string, mpz_class>* secrets_;
  static UniversalSRS* srs_;
};
std::map<std::string, mpz_class>* StandInSrs::secrets_ = nullptr;
UniversalSRS* StandInSrs::srs_ = nullptr;

TEST_F(StandInSrs, GeneratorIsTheStandardOne) {
  const G1Affine g{
      fq_of(mpz_class(
          "0x008848defe740a67c8fc6225bf87ff5485951e2caa9d41bb188282c8bd37cb5cd5481512ffcd394eeab9b16eb21be9ef")),
      fq_of(mpz_class(
          "0x01914a69c5102eff1f674f5d30afeec4bd7fb348ca3e52d96d182ad44fb82305c2fe3d3634a9591afd82de55559c8ea6")),
      false};
  auto range = srs_->powers->powers_for_range(0, 1);
  ASSERT_TRUE(range);
  ASSERT_EQ(range.value().points.size(), 1u);
  EXPECT_EQ(range.value().points[0], g);
}

TEST_F(StandInSrs, CompiledInPowersAreThePowersOfBeta) {
  auto low = srs_->powers->copy_powers_for_range(0, 16384);
  ASSERT_TRUE(low);
  for (uint64_t i : {uint64_t{1}, uint64_t{2}, uint64_t{777}, uint64_t{16383}}) {
    EXPECT_EQ(low.value()[i], g1_times(pow_r(beta(), i))) << "power " << i;
  }
  auto top = srs_->powers->copy_powers_for_range(MAX_POWERS - 3, MAX_POWERS);
  ASSERT_TRUE(top);
  EXPECT_EQ(top.value()[2], g1_times(pow_r(beta(), MAX_POWERS - 1)));
  EXPECT_EQ(top.value()[0], g1_times(pow_r(beta(), MAX_POWERS - 3)));
}

TEST_F(StandInSrs, G2PartsAndMapsMatchTheSecrets) {
  EXPECT_EQ(srs_->h, G2_GENERATOR);
  EXPECT_EQ(srs_->powers->beta_h(), g2_times(beta()));
  srs_->powers->read([&](const PowersOfBetaG& p) {
    EXPECT_EQ(p.powers_of_beta_times_gamma_g->size(), 84u);
    EXPECT_EQ(p.powers_of_beta_times_gamma_g->at(0), g1_times(gamma()));
    EXPECT_EQ(p.powers_of_beta_times_gamma_g->at(2), g1_times(gamma() * pow_r(beta(), 2)));
    EXPECT_EQ(p.negative_powers_of_beta_h->size(), 27u);
    EXPECT_EQ(p.negative_powers_of_beta_h->at(6), g2_times(inv_r(pow_r(beta(), 6))));
    return 0;
  });
}

TEST_F(StandInSrs, InverseFftOfThePowersIsTheLagrangeBasis) {
  constexpr uint64_t n = 16384;
  auto powers = srs_->powers->copy_powers_for_range(0, n);
  ASSERT_TRUE(powers);
  std::vector<G1Projective> projective;
  projective.reserve(n);
  for (const G1Affine& p : powers.value()) projective.push_back(g1_from_affine(p));
  const EvaluationDomain domain = *new_evaluation_domain(n);
  const std::vector<G1Projective> basis = ifft_g1(domain, projective);

  const mpz_class omega = root_of_unity(n);
  ASSERT_EQ(omega, value_of(domain.root));
  for (uint64_t i : {uint64_t{0}, uint64_t{1}, uint64_t{5000}, uint64_t{16383}}) {
    const mpz_class w = pow_r(omega, i);
    const mpz_class l = mod_r(w * (pow_r(beta(), n) - 1) * inv_r(mpz_class(n) * (beta() - w)));
    EXPECT_EQ(g1_to_affine(basis[i]), g1_times(l)) << "Lagrange point " << i;
  }
}

TEST(UniversalSrsCellTest, ConcurrentUsersShareOneFilling) {
  UniversalSrsCell cell;
  std::vector<const UniversalSRS*> seen(4, nullptr);
  std::vector<std::thread> users;
  for (std::size_t i = 0; i < seen.size(); ++i) users.emplace_back([&, i] { seen[i] = &cell.get_or_init(); });
  for (auto& u : users) u.join();
  for (const UniversalSRS* p : seen) EXPECT_EQ(p, seen[0]);
  ASSERT_TRUE(cell.slot().has_value());
  auto g = seen[0]->powers->copy_powers_for_range(0, 1);
  ASSERT_TRUE(g);
  EXPECT_EQ(g.value()[0], g1_times(1));
}

TEST(ProgramSrsSources, FilesCoverEveryDegreeBeyondTheCompiledInPowers) {
  const auto sources = program_srs_sources();
  EXPECT_EQ(sources->max_powers, uint64_t{1} << 28);
  EXPECT_EQ(sources->builtin_powers, uint64_t{1} << 15);
  std::vector<uint64_t> normal, shifted;
  for (const auto& [degree, loader] : sources->powers_files) normal.push_back(degree);
  for (const auto& [degree, loader] : sources->shifted_powers_files) shifted.push_back(degree);
  std::vector<uint64_t> expected;
  for (int k = 16; k <= 28; ++k) expected.push_back(uint64_t{1} << k);
  EXPECT_EQ(normal, expected);
  expected.pop_back();
  EXPECT_EQ(shifted, expected);
}

// With no parameter files in place every growth fails with the loader's error after its
// warning, and the compiled-in ranges are still served.
TEST_F(StandInSrs, MissingFilesLeaveTheCompiledInRangesServed) {
  const auto home = std::filesystem::temp_directory_path() / ("zuro-srs-home-" + std::to_string(::getpid()));
  std::filesystem::create_directories(home);
  const char* old_home = std::getenv("HOME");
  const std::string saved = old_home ? old_home : "";
  ::setenv("HOME", home.c_str(), 1);

  for (auto [start, end] : {std::pair<uint64_t, uint64_t>{32768, 32769}, {MAX_POWERS - 65536, MAX_POWERS - 65535}}) {
    ::testing::internal::CaptureStderr();
    auto range = srs_->powers->copy_powers_for_range(start, end);
    const std::string warning = ::testing::internal::GetCapturedStderr();
    ASSERT_FALSE(range);
    EXPECT_EQ(to_string(range.error()), "Remote fetch is disabled, enable compiler flag for feature");
    EXPECT_NE(warning.find(start == 32768 ? "\"powers-of-beta-16.usrs." : "\"shifted-powers-of-beta-16.usrs."),
              std::string::npos)
        << warning;
  }
  auto low = srs_->powers->copy_powers_for_range(0, 16384);
  auto top = srs_->powers->copy_powers_for_range(MAX_POWERS - 1, MAX_POWERS);
  EXPECT_TRUE(low && top);
  EXPECT_FALSE(std::filesystem::exists(home / ".zuro")) << "nothing is created";

  if (old_home) ::setenv("HOME", saved.c_str(), 1);
  else ::unsetenv("HOME");
  std::filesystem::remove_all(home);
}

}  // namespace
}  // namespace zuro
