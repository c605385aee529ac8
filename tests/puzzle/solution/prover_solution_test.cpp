// Solution bytes and text: the reference solutions of the Python script read and write back
// unchanged, and every malformed field is refused with its own text.
#include "puzzle/solution/prover_solution.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "field/fr_encoding.h"
#include "puzzle/puzzle_test_support.h"

namespace zuro {
namespace {

using testing::kReferenceNonces;
using testing::puzzle_vector;
using testing::vector_bytes;
using testing::vector_u64;

std::vector<uint8_t> reference_bytes() { return vector_bytes("solution_0"); }

std::vector<uint8_t> modulus_bytes() {
  std::vector<uint8_t> out;
  for (int limb = 0; limb < 4; ++limb) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(kFrModulus[limb] >> (8 * i)));
  }
  return out;
}

TEST(ProverSolution, ReferenceSolutionsRoundTrip) {
  for (std::size_t n = 0; n < kReferenceNonces; ++n) {
    SCOPED_TRACE(n);
    const std::string text = puzzle_vector("solution_" + std::to_string(n));
    ASSERT_EQ(text.size(), 274u);
    auto decoded = decode_solution_hex(text);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded.value().partial_solution.nonce, vector_u64("nonce_" + std::to_string(n)));
    EXPECT_FALSE(decoded.value().proof.hiding_value);
    auto written = solution_to_hex(decoded.value());
    ASSERT_TRUE(written);
    EXPECT_EQ(written.value().hex, text);
    EXPECT_EQ(written.value().bytes.size(), kProverSolutionSize);
    EXPECT_EQ(written.value().bytes[136], 0);
  }
}

TEST(ProverSolution, TrailingBytesAndUpperCaseChangeNothing) {
  const std::string text = puzzle_vector("solution_0");
  const ProverSolution reference = decode_solution_hex(text).value();
  std::string upper = text;
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char ch) { return std::toupper(ch); });
  for (const std::string& variant : {upper, text + "01", text + "ffffffff"}) {
    auto decoded = decode_solution_hex(variant);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(prover_solution_to_bytes(decoded.value()).value(), reference_bytes());
    EXPECT_EQ(decoded.value().partial_solution.address, reference.partial_solution.address);
  }
}

TEST(ProverSolution, HidingValueRoundTripsIn169Bytes) {
  ProverSolution s = decode_solution_hex(puzzle_vector("solution_0")).value();
  s.proof.hiding_value = fr_from_u64(12345);
  const std::vector<uint8_t> bytes = prover_solution_to_bytes(s).value();
  ASSERT_EQ(bytes.size(), 169u);
  EXPECT_EQ(bytes[136], 1);
  EXPECT_EQ(bytes[137], 0x39);
  EXPECT_EQ(bytes[138], 0x30);
  const ProverSolution back = prover_solution_from_bytes(bytes).value();
  EXPECT_EQ(back.proof, s.proof);
}

TEST(ProverSolution, MalformedProofsAreOneError) {
  const std::vector<uint8_t> base = reference_bytes();
  auto with_presence = [&](uint8_t presence, std::vector<uint8_t> hiding) {
    std::vector<uint8_t> bytes(base.begin(), base.begin() + 136);
    bytes.push_back(presence);
    bytes.insert(bytes.end(), hiding.begin(), hiding.end());
    return bytes;
  };
  std::vector<uint8_t> top_bit(32, 0);
  top_bit[31] = 0x80;
  std::vector<uint8_t> w_corrupted = base;
  w_corrupted[88] ^= 1;  // x of w no longer on the curve, or off the subgroup
  const std::vector<std::vector<uint8_t>> cases = {
      std::vector<uint8_t>(base.begin(), base.begin() + 136),  // no presence byte
      std::vector<uint8_t>(base.begin(), base.begin() + 100),  // w cut short
      with_presence(2, {}),
      with_presence(255, std::vector<uint8_t>(32, 0)),
      with_presence(1, {}),
      with_presence(1, std::vector<uint8_t>(31, 0)),
      with_presence(1, top_bit),
      with_presence(1, modulus_bytes()),
      w_corrupted,
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    auto read = prover_solution_from_bytes(cases[i]);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().message, "could not deserialize KZG proof");
  }
}

TEST(ProverSolution, MalformedPartialSolutionsKeepTheirTexts) {
  const std::vector<uint8_t> base = reference_bytes();
  std::vector<uint8_t> x_too_large = base;
  const std::vector<uint8_t> r = modulus_bytes();
  std::copy(r.begin(), r.end(), x_too_large.begin());
  std::vector<uint8_t> commitment_corrupted = base;
  commitment_corrupted[40] ^= 1;
  struct Case {
    std::vector<uint8_t> bytes;
    const char* text;
  };
  const Case cases[] = {
      {{}, "failed to fill whole buffer"},
      {std::vector<uint8_t>(base.begin(), base.begin() + 31), "failed to fill whole buffer"},
      {std::vector<uint8_t>(base.begin(), base.begin() + 39), "failed to fill whole buffer"},
      {std::vector<uint8_t>(base.begin(), base.begin() + 87), "could not deserialize KZGCommitment"},
      {x_too_large, "Invalid field element"},
      {commitment_corrupted, "could not deserialize KZGCommitment"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes.size());
    auto read = prover_solution_from_bytes(c.bytes);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().message, c.text);
  }
}

TEST(ProverSolution, HexTextRefusals) {
  const std::string text = puzzle_vector("solution_0");
  EXPECT_EQ(decode_solution_hex(text.substr(0, 273)).error().message, "Odd number of digits");
  EXPECT_FALSE(decode_solution_hex(text.substr(0, 272) + "zz"));
  EXPECT_FALSE(decode_solution_hex(text.substr(0, 272)));  // 136 bytes: no presence byte
}

}  // namespace
}  // namespace zuro
