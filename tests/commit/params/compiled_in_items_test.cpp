// The compiled-in reference-string items: they load, match their metadata, and hold the
// points their formats promise, checked against the public secrets.
#include <gtest/gtest.h>

#include <set>

#include "commit/params/embedded_parameters.h"
#include "commit/params/parameter_loaders.h"
#include "commit/params/parameter_metadata.h"
#include "curve/pairing.h"
#include "field/sha256.h"
#include "support/stand_in_srs.h"

namespace zuro {
namespace {

using namespace zuro::testing;

std::vector<uint8_t> load(CompiledInParameter item) {
  auto loaded = load_embedded_parameters(item);
  EXPECT_TRUE(loaded.has_value()) << debug_string(loaded.error());
  return std::move(loaded).value();
}

TEST(CompiledInItems, EveryItemLoadsAndMatchesItsMetadata) {
  const struct {
    CompiledInParameter item;
    uint64_t size;
  } cases[] = {{CompiledInParameter::PowersOfBetaG, 3145736},
               {CompiledInParameter::ShiftedPowersOfBetaG, 3145736},
               {CompiledInParameter::PowersOfBetaTimesGammaG, 8744},
               {CompiledInParameter::NegativePowersOfBetaH, 5408},
               {CompiledInParameter::BetaH, 192}};
  for (const auto& c : cases) {
    const std::vector<uint8_t> bytes = load(c.item);
    const ParameterMetadata metadata = read_parameter_metadata(compiled_in_parameter_metadata(c.item));
    EXPECT_EQ(bytes.size(), c.size);
    EXPECT_EQ(metadata.size, c.size);
    EXPECT_EQ(sha256_hex(bytes), metadata.checksum);
    const auto image = compiled_in_parameter_bytes(c.item);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), image.begin(), image.end()));
    EXPECT_NE(bytes.data(), image.data()) << "each load hands out its own copy";
  }
}

TEST(CompiledInItems, MetadataTextsArePrettyPrintedChecksumThenSize) {
  const std::string_view text = compiled_in_parameter_metadata(CompiledInParameter::BetaH);
  const ParameterMetadata metadata = read_parameter_metadata(text);
  EXPECT_EQ(text, "{\n  \"checksum\": \"" + metadata.checksum + "\",\n  \"size\": 192\n}");
  for (std::size_t f = 0; f < kParameterFileCount; ++f) {
    const ParameterMetadata file = read_parameter_metadata(parameter_file_metadata(static_cast<ParameterFile>(f)));
    EXPECT_EQ(file.checksum.size(), 64u);
  }
}

TEST(CompiledInItems, PowersAreBetaPowersOfTheGenerator) {
  const std::vector<uint8_t> lowest = load(CompiledInParameter::PowersOfBetaG);
  const std::vector<uint8_t> highest = load(CompiledInParameter::ShiftedPowersOfBetaG);
  EXPECT_EQ(u64_at(lowest, 0), 32768u);
  EXPECT_EQ(u64_at(highest, 0), 32768u);
  EXPECT_TRUE(same_point(decode_g1(lowest, 8), kG1Generator));
  for (uint64_t i : {1ull, 2ull, 12345ull, 32767ull}) {
    EXPECT_TRUE(same_point(decode_g1(lowest, 8 + 96 * i), g1_times(pow_mod_r(kStandInBeta, i)))) << i;
  }
  for (uint64_t j : {0ull, 1ull, 20000ull, 32767ull}) {
    const uint64_t index = kMaxPowers - 32768 + j;
    EXPECT_TRUE(same_point(decode_g1(highest, 8 + 96 * j), g1_times(pow_mod_r(kStandInBeta, index)))) << index;
  }
}

TEST(CompiledInItems, GammaMapHoldsItsKeysAndGammaTimesPowers) {
  std::set<uint64_t> expected{0, 1, 2};
  for (int k = 27; k >= 0; --k) {
    for (uint64_t off = 1; off <= 3; ++off) expected.insert(kMaxPowers - (uint64_t{1} << k) + off);
  }
  const std::vector<uint8_t> map = load(CompiledInParameter::PowersOfBetaTimesGammaG);
  ASSERT_EQ(u64_at(map, 0), 84u);
  std::vector<uint64_t> keys;
  for (std::size_t e = 0; e < 84; ++e) keys.push_back(u64_at(map, 8 + 104 * e));
  EXPECT_EQ(keys, std::vector<uint64_t>(expected.begin(), expected.end()));
  EXPECT_EQ(keys[3], 134217729u);
  EXPECT_EQ(keys.back(), 268435458u);
  for (std::size_t e : {0, 1, 40, 83}) {
    const mpz_class scalar = kStandInGamma * pow_mod_r(kStandInBeta, static_cast<long long>(keys[e])) % fr_modulus();
    EXPECT_TRUE(same_point(decode_g1(map, 16 + 104 * e), g1_times(scalar))) << keys[e];
  }
}

TEST(CompiledInItems, BetaHAndNegativePowersPairWithThePowers) {
  const std::vector<uint8_t> lowest = load(CompiledInParameter::PowersOfBetaG);
  const std::vector<uint8_t> beta_h_bytes = load(CompiledInParameter::BetaH);
  const std::vector<uint8_t> negative = load(CompiledInParameter::NegativePowersOfBetaH);
  const G2Affine beta_h = decode_g2(beta_h_bytes, 0);
  EXPECT_TRUE(same_point(beta_h, g2_times(kStandInBeta)));
  // e(beta G, H) == e(G, beta H)
  EXPECT_EQ(pairing(g1_from_affine(decode_g1(lowest, 8 + 96)), G2_GENERATOR),
            pairing(g1_from_affine(kG1Generator), beta_h));

  ASSERT_EQ(u64_at(negative, 0), 27u);
  for (std::size_t e = 0; e < 27; ++e) EXPECT_EQ(u64_at(negative, 8 + 200 * e), (uint64_t{1} << (e + 1)) - 2);
  EXPECT_TRUE(same_point(decode_g2(negative, 16), G2_GENERATOR)) << "key 0 is H itself";
  // e(beta^k G, beta^-k H) == e(G, H) for keys that the lowest powers reach.
  const Fq12 base = pairing(g1_from_affine(kG1Generator), G2_GENERATOR);
  for (std::size_t e : {1, 3, 13}) {
    const uint64_t key = (uint64_t{1} << (e + 1)) - 2;
    EXPECT_EQ(pairing(g1_from_affine(decode_g1(lowest, 8 + 96 * key)), decode_g2(negative, 16 + 200 * e)), base) << key;
  }
  const std::size_t last = 26;
  EXPECT_TRUE(same_point(decode_g2(negative, 16 + 200 * last),
                         g2_times(pow_mod_r(kStandInBeta, -static_cast<long long>((uint64_t{1} << 27) - 2)))));
}

}  // namespace
}  // namespace zuro
