// The payload maker's derivations against the Python reference, which derives its payload
// from the same seed texts.
#include "payload_maker/payload_derivation.h"

#include <gtest/gtest.h>

#include <string>

#include "field/fr_encoding.h"
#include "puzzle/challenge/epoch_payload.h"
#include "puzzle/puzzle_test_support.h"

namespace zuro::payload_maker {
namespace {

TEST(PayloadMaker, ReferenceSeedsGiveTheReferencePayload) {
  const std::string text = payload_hex(7, field_element_from_seed("zuro puzzle reference block hash"), 8191,
                                       address_from_seed("zuro puzzle reference address"));
  EXPECT_EQ(text, testing::puzzle_vector("payload"));
}

TEST(PayloadMaker, EveryAddressSeedDecodes) {
  // Small degree: the point is the address, which the reader recovers from x alone.
  for (const char* seed : {"", "a", "b", "zuro miner", "another address"}) {
    SCOPED_TRACE(seed);
    const EdwardsProjective address = address_from_seed(seed);
    auto decoded = decode_epoch_hex(payload_hex(1, kFrOne, 1, address));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded.value().address, address);
  }
}

TEST(PayloadMaker, FieldElementText) {
  const std::string r_decimal = "8444461749428370424248824938781546531375899335154063827935233455917409239041";
  const std::string r_minus_one = "8444461749428370424248824938781546531375899335154063827935233455917409239040";
  struct Case {
    std::string text;
    std::optional<Fr> value;
  };
  const Case cases[] = {
      {"0", kFrZero},
      {"123", fr_from_u64(123)},
      {"0x1f", fr_from_u64(31)},
      {"0XFF", fr_from_u64(255)},
      {r_minus_one, fr_neg(kFrOne)},
      {"0x12ab655e9a2ca55660b44d1e5c37b00159aa76fed00000010a11800000000000", fr_neg(kFrOne)},
      {r_decimal, std::nullopt},
      {"0x12ab655e9a2ca55660b44d1e5c37b00159aa76fed00000010a11800000000001", std::nullopt},
      {"1" + std::string(80, '0'), std::nullopt},  // beyond 256 bits
      {"", std::nullopt},
      {"0x", std::nullopt},
      {"12a", std::nullopt},
      {"-1", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_field_element(c.text), c.value);
  }
}

}  // namespace
}  // namespace zuro::payload_maker
