// Square roots in the base field Fq (two-adicity 46).
#pragma once

#include <optional>

#include "field/fq.h"
#include "field/table_sqrt.h"

namespace zuro {

struct FqSqrtParams {
  using Config = FqConfig;
  static constexpr std::size_t kTwoAdicity = 46;
  static constexpr Uint384 kT =
      bigint_from_hex<6>("0x6b8e9185f1443ab18ec1701b28524ec688b67cc03d44e3c7bcd88bee82520005c2d7510c00000021423");
  static constexpr Uint384 kTMinusOneDivTwo =
      bigint_from_hex<6>("0x35c748c2f8a21d58c760b80d94292763445b3e601ea271e3de6c45f741290002e16ba88600000010a11");
  static constexpr Uint384 kModulusMinusOneDivTwo = kFqModulusMinusOneDivTwo;
  static constexpr std::array<uint32_t, kSqrtBlockCount> kBlockSizes{7, 7, 7, 8, 8, 8};
  static constexpr std::array<uint32_t, kSqrtBlockCount> kDigitShifts{39, 39, 39, 38, 38, 38};
  static constexpr std::array<uint32_t, kSqrtBlockCount - 1> kPowerLog2{38, 31, 24, 16, 8};
  // -5, the non-residue that also defines Fq2.
  static constexpr Fq kNonResidue = mont::neg(mont::from_hex<FqConfig>("0x5"));
  static constexpr Fq kRootOfUnity = mont::from_hex<FqConfig>(
      "0x01760d087df7548d365126d9c20ffe3048d30f2890d302805808bf7363e6bd3bf86b201b6386ae79ca9d610d94ff4419");
};

using FqTableSqrt = TableSqrt<FqSqrtParams>;
static_assert(FqTableSqrt::parameters_are_consistent());
static_assert(FqTableSqrt::kTableSize == 45);
static_assert(
    FqTableSqrt::kTable[44] ==
    mont::from_hex<FqConfig>(
        "0x01680a40796537cac0c534db1a79beb1400398f50ad1dec1bce649cf436b0f6299588459bff27d8e6e76d5ecf1391c63"));

// A square root of a, absent when a is not a square. Which of the two roots comes out is
// fixed by the algorithm (16 gives q - 4); callers pick the sign they need themselves.
std::optional<Fq> fq_sqrt(const Fq& a);

}  // namespace zuro
