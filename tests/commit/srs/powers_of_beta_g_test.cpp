// The growth rules of the powers of beta on a 64-power instance: which files each request
// loads, in which order, what it serves, and every error the growth paths can give.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "commit/srs/powers_of_beta_g.h"
#include "support/small_srs.h"

namespace zuro {
namespace {

using testing::kSmallBuiltin;
using testing::kSmallMax;
using testing::small_powers;
using Loads = std::vector<std::string>;

class PowersGrowth : public ::testing::Test {
 protected:
  testing::SmallSrs srs;
  SrsSources sources = srs.sources();
  PowersOfBetaG powers = load_powers_of_beta_g(sources).value();

  // Serves the range and checks every point against beta^i G.
  void expect_served(uint64_t start, uint64_t end) {
    auto view = powers_for_range(powers, start, end, sources);
    ASSERT_TRUE(view) << to_string(view.error());
    ASSERT_EQ(view.value().size(), end - start);
    for (uint64_t i = start; i < end; ++i) EXPECT_EQ(view.value()[i - start], small_powers()[i]) << "index " << i;
  }
  std::string error_of(uint64_t start, uint64_t end) {
    auto view = powers_for_range(powers, start, end, sources);
    return view ? "served" : to_string(view.error());
  }
};

TEST_F(PowersGrowth, LoadsTheCompiledInItems) {
  EXPECT_EQ(powers.powers_of_beta_g, std::vector<G1Affine>(small_powers().begin(), small_powers().begin() + 4));
  EXPECT_EQ(powers.shifted_powers_of_beta_g, std::vector<G1Affine>(small_powers().end() - 4, small_powers().end()));
  ASSERT_EQ(powers.powers_of_beta_times_gamma_g->size(), 2u);
  EXPECT_EQ(powers.powers_of_beta_times_gamma_g->at(5), small_powers()[9]);
  ASSERT_EQ(powers.negative_powers_of_beta_h->size(), 1u);
  EXPECT_EQ(powers.negative_powers_of_beta_h->at(2), G2_GENERATOR);
  EXPECT_EQ(powers.beta_h, testing::small_beta_h());
  EXPECT_TRUE(srs.loads().empty());
}

TEST_F(PowersGrowth, CompiledInRangesOpenNoFile) {
  expect_served(0, kSmallBuiltin);
  expect_served(0, 1);
  expect_served(kSmallMax - 1, kSmallMax);
  expect_served(kSmallMax - kSmallBuiltin, kSmallMax);
  EXPECT_TRUE(srs.loads().empty());
}

TEST_F(PowersGrowth, EmptyRangesNeedNoCheck) {
  for (auto [start, end] : {std::pair<uint64_t, uint64_t>{7, 7}, {9, 3}, {kSmallMax + 5, kSmallMax + 5}}) {
    auto view = powers_for_range(powers, start, end, sources);
    ASSERT_TRUE(view);
    EXPECT_TRUE(view.value().empty());
  }
}

TEST_F(PowersGrowth, EndBeyondTheMaximumIsRefused) {
  EXPECT_EQ(error_of(0, kSmallMax + 1), "Upper bound must be less than the maximum number of powers");
  EXPECT_EQ(error_of(kSmallMax - 1, kSmallMax + 1), "Upper bound must be less than the maximum number of powers");
}

TEST_F(PowersGrowth, NormalSideGrowsOneDoublingPerFile) {
  expect_served(4, 5);
  EXPECT_EQ(srs.loads(), (Loads{"p8"}));
  EXPECT_EQ(powers.powers_of_beta_g.size(), 8u);
  expect_served(3, 20);
  EXPECT_EQ(srs.loads(), (Loads{"p8", "p16", "p32"}));
  EXPECT_EQ(powers.powers_of_beta_g.size(), 32u);
  EXPECT_EQ(powers.shifted_powers_of_beta_g.size(), kSmallBuiltin);
}

TEST_F(PowersGrowth, ShiftedSideGrowsLargestDegreeFirst) {
  expect_served(kSmallMax - 8, kSmallMax - 7);
  EXPECT_EQ(srs.loads(), (Loads{"s8"}));
  EXPECT_EQ(powers.shifted_powers_of_beta_g.size(), 8u);
  expect_served(kSmallMax - 30, kSmallMax - 20);
  EXPECT_EQ(srs.loads(), (Loads{"s8", "s32", "s16"}));
  EXPECT_EQ(powers.shifted_powers_of_beta_g.size(), 32u);
  expect_served(kSmallMax - 32, kSmallMax);
  EXPECT_EQ(powers.powers_of_beta_g.size(), kSmallBuiltin);
}

// With the normal powers at 16 and the shifted at 4 (lowest shifted index 60), start 34
// lies 26 below the shifted powers and end 42 lies 26 beyond the normal ones: a tie, which
// grows the normal side; start 35 is one nearer to the shifted side.
TEST_F(PowersGrowth, NearerSideGrowsAndTiesGrowTheNormalSide) {
  expect_served(8, 16);
  EXPECT_EQ(srs.loads(), (Loads{"p8", "p16"}));

  PowersOfBetaG before = powers;
  expect_served(35, 42);
  EXPECT_EQ(srs.loads(), (Loads{"p8", "p16", "s32", "s16", "s8"}));
  EXPECT_EQ(powers.shifted_powers_of_beta_g.size(), 32u);

  powers = before;
  expect_served(34, 42);
  EXPECT_EQ(srs.loads(), (Loads{"p8", "p16", "s32", "s16", "s8", "p32", "p64"}));
  EXPECT_EQ(powers.powers_of_beta_g.size(), kSmallMax);
  EXPECT_EQ(powers.shifted_powers_of_beta_g.size(), kSmallBuiltin);
}

// With the shifted powers grown down to the half, a range just below the half lies far
// nearer to them than to the normal powers; it still grows the normal side, since the
// shifted side has no file reaching below the half and serves no start there.
TEST_F(PowersGrowth, RangesBelowTheHalfGrowTheNormalSideEvenNearTheShiftedPowers) {
  expect_served(kSmallMax / 2 + 1, kSmallMax / 2 + 2);
  EXPECT_EQ(srs.loads(), (Loads{"s32", "s16", "s8"}));
  expect_served(20, 30);
  EXPECT_EQ(srs.loads(), (Loads{"s32", "s16", "s8", "p8", "p16", "p32"}));
  expect_served(kSmallMax / 2 - 2, kSmallMax / 2);
  EXPECT_EQ(powers.shifted_powers_of_beta_g.size(), kSmallMax / 2);
}

TEST_F(PowersGrowth, RangeAcrossTheHalfLoadsEverythingAndDropsTheShiftedCopy) {
  expect_served(kSmallMax / 2 - 1, kSmallMax / 2 + 1);
  EXPECT_EQ(srs.loads(), (Loads{"p8", "p16", "p32", "p64"}));
  EXPECT_EQ(powers.powers_of_beta_g.size(), kSmallMax);
  EXPECT_TRUE(powers.shifted_powers_of_beta_g.empty());
  EXPECT_EQ(powers.shifted_powers_of_beta_g.capacity(), 0u);

  expect_served(kSmallMax - 1, kSmallMax);
  expect_served(0, kSmallMax);
  expect_served(40, 41);
  EXPECT_EQ(srs.loads().size(), 4u);
  EXPECT_EQ(error_of(0, kSmallMax + 1), "Upper bound must be less than the maximum number of powers");
}

TEST_F(PowersGrowth, MissingDegreeKeepsTheFilesAlreadyAppended) {
  sources.powers_files.erase(16);
  EXPECT_EQ(error_of(8, 16), "Cannot download an invalid degree of '16'");
  EXPECT_EQ(srs.loads(), (Loads{"p8"}));
  EXPECT_EQ(powers.powers_of_beta_g.size(), 8u);
  expect_served(0, 8);

  sources.shifted_powers_files.erase(8);
  EXPECT_EQ(error_of(kSmallMax - 10, kSmallMax - 9), "Cannot download an invalid degree of '8'");
  EXPECT_EQ(srs.loads(), (Loads{"p8", "s16"}));
  EXPECT_EQ(powers.shifted_powers_of_beta_g.size(), kSmallBuiltin) << "old shifted powers stay as they were";
  expect_served(kSmallMax - kSmallBuiltin, kSmallMax);
}

TEST_F(PowersGrowth, LoaderErrorsAreCarriedWholeAndTheSrsStaysUsable) {
  auto failing = [] {
    return Result<std::vector<uint8_t>, ParameterFileError>(
        Err{ParameterFileError{ParameterFileError::RemoteFetchDisabled{}}});
  };
  for (auto& [degree, loader] : sources.powers_files) loader = failing;
  for (auto& [degree, loader] : sources.shifted_powers_files) loader = failing;

  for (auto [start, end] : {std::pair<uint64_t, uint64_t>{4, 5}, {kSmallMax - 5, kSmallMax}, {30, 40}}) {
    auto view = powers_for_range(powers, start, end, sources);
    ASSERT_FALSE(view);
    EXPECT_EQ(to_string(view.error()), "Remote fetch is disabled, enable compiler flag for feature");
    ASSERT_TRUE(std::holds_alternative<ParameterFileError>(view.error().value));
    EXPECT_EQ(debug_string(view.error()), "ParameterFile(RemoteFetchDisabled)");
  }
  expect_served(0, kSmallBuiltin);
  expect_served(kSmallMax - kSmallBuiltin, kSmallMax);
}

TEST_F(PowersGrowth, ReaderErrorsAreCarriedWhole) {
  auto bytes = testing::powers_item(4, 4);
  bytes.pop_back();
  sources.powers_files[8] = srs.file("p8", bytes);
  auto view = powers_for_range(powers, 4, 5, sources);
  ASSERT_FALSE(view);
  ASSERT_TRUE(std::holds_alternative<SerializationError>(view.error().value));
  EXPECT_EQ(to_string(view.error()), testing::kEofText);
}

TEST_F(PowersGrowth, FilesOfTheWrongLengthAreReported) {
  sources.powers_files[8] = srs.file("p8", testing::powers_item(4, 3));
  EXPECT_EQ(error_of(4, 5), "Loaded an incorrect number of powers");
  EXPECT_EQ(powers.powers_of_beta_g.size(), 7u);

  sources.shifted_powers_files[8] = srs.file("s8", testing::powers_item(kSmallMax - 8, 3));
  EXPECT_EQ(error_of(kSmallMax - 8, kSmallMax), "Loaded an incorrect number of shifted powers");
  EXPECT_EQ(powers.shifted_powers_of_beta_g.size(), 7u) << "the new vector stays in place";
}

TEST_F(PowersGrowth, CompiledInCountsMustBeExact) {
  for (auto* item : {&srs.normal, &srs.shifted}) {
    const auto saved = *item;
    *item = testing::powers_item(0, kSmallBuiltin - 1);
    auto loaded = load_powers_of_beta_g(sources);
    ASSERT_FALSE(loaded);
    EXPECT_EQ(to_string(loaded.error()), "Incorrect number of powers in the recovered SRS");
    *item = saved;
  }
  srs.beta_h.resize(191);
  auto loaded = load_powers_of_beta_g(sources);
  ASSERT_FALSE(loaded);
  EXPECT_EQ(to_string(loaded.error()), testing::kEofText);
}

TEST_F(PowersGrowth, ExtendChecksItsTarget) {
  auto normal = powers.powers_of_beta_g;
  struct Case {
    uint64_t end;
    const char* text;
  };
  for (const Case& c : {Case{(uint64_t{1} << 63) + 1, "Requesting too many powers"},
                        Case{kSmallMax + 1, "Requesting more powers than exist in the SRS"},
                        Case{2, "Ensure the loop terminates at the right power of two"}}) {
    auto grown = extend_powers_up_to(normal, c.end, sources);
    ASSERT_FALSE(grown) << c.end;
    EXPECT_EQ(to_string(grown.error()), c.text) << c.end;
  }
  // At the current length there is nothing to load.
  ASSERT_TRUE(extend_powers_up_to(normal, kSmallBuiltin, sources));

  sources.max_powers = uint64_t{1} << 63;
  auto grown = extend_powers_up_to(normal, uint64_t{1} << 63, sources);
  ASSERT_FALSE(grown);
  EXPECT_EQ(to_string(grown.error()), "Overflowed while requesting a larger degree");
  EXPECT_EQ(normal.size(), kSmallBuiltin);
  EXPECT_TRUE(srs.loads().empty()) << "degrees are all checked before the first file";
}

TEST_F(PowersGrowth, ShiftedGrowthChecksItsTarget) {
  auto shifted = powers.shifted_powers_of_beta_g;
  auto grown = extend_shifted_powers_down_to(shifted, kSmallMax + 1, sources);
  ASSERT_FALSE(grown);
  EXPECT_EQ(to_string(grown.error()), "Requesting more powers than exist in the SRS");

  sources.max_powers = std::numeric_limits<uint64_t>::max();
  grown = extend_shifted_powers_down_to(shifted, 0, sources);
  ASSERT_FALSE(grown);
  EXPECT_EQ(to_string(grown.error()), "Requesting too many powers");
  EXPECT_EQ(shifted.size(), kSmallBuiltin);
}

TEST_F(PowersGrowth, EmptyShiftedGrowthEndsInsteadOfDoublingZero) {
  std::vector<G1Affine> shifted;
  sources.shifted_powers_files[2] = srs.file("s2", testing::powers_item(kSmallMax - 2, 1));
  sources.shifted_powers_files[4] = srs.file("s4", testing::powers_item(kSmallMax - 4, 2));
  auto grown = extend_shifted_powers_down_to(shifted, kSmallMax - 4, sources);
  ASSERT_FALSE(grown);
  EXPECT_EQ(to_string(grown.error()), "Loaded an incorrect number of shifted powers");
}

// A shifted vector that reaches below the half serves nothing under the half.
TEST_F(PowersGrowth, ShiftedPowersDoNotServeTheLowerHalf) {
  powers.shifted_powers_of_beta_g = small_powers();
  EXPECT_EQ(error_of(8, 12), "Condition failed: `self.shifted_powers_of_beta_g.is_empty()`");
  expect_served(kSmallMax / 2, kSmallMax / 2 + 3);
  EXPECT_TRUE(srs.loads().empty());
}

using PowersGrowthDeathTest = PowersGrowth;

TEST_F(PowersGrowthDeathTest, EmptyShiftedVectorWithoutAllPowersStops) {
  powers.shifted_powers_of_beta_g.clear();
  EXPECT_DEATH((void)powers_for_range(powers, 0, 1, sources),
               "Incorrect number of powers in the recovered SRS\n  left: 4\n right: 64");
}

}  // namespace
}  // namespace zuro
