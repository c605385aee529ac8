// Square roots in the scalar field Fr (two-adicity 47).
#pragma once

#include <optional>

#include "field/fr.h"
#include "field/table_sqrt.h"

namespace zuro {

struct FrSqrtParams {
  using Config = FrConfig;
  static constexpr std::size_t kTwoAdicity = kFrTwoAdicity;
  static constexpr Uint256 kT = bigint_from_hex<4>("0x2556cabd34594aacc1689a3cb86f6002b354edfda00000021423");
  static constexpr Uint256 kTMinusOneDivTwo = kFrTMinusOneDivTwo;
  static constexpr Uint256 kModulusMinusOneDivTwo = kFrModulusMinusOneDivTwo;
  static constexpr std::array<uint32_t, kSqrtBlockCount> kBlockSizes{7, 7, 8, 8, 8, 8};
  static constexpr std::array<uint32_t, kSqrtBlockCount> kDigitShifts{40, 40, 39, 39, 39, 39};
  static constexpr std::array<uint32_t, kSqrtBlockCount - 1> kPowerLog2{39, 32, 24, 16, 8};
  static constexpr Fr kNonResidue = kFrMultiplicativeGenerator;  // 22
  static constexpr Fr kRootOfUnity =
      mont::from_hex<FrConfig>("0x11d4b7f60cb92cc160c69477d1a8a12f9b506ee363e3f04a476ef4a4ec2a895e");
};

using FrTableSqrt = TableSqrt<FrSqrtParams>;
static_assert(FrTableSqrt::parameters_are_consistent());
static_assert(FrTableSqrt::kTableSize == 46);
static_assert(FrSqrtParams::kRootOfUnity == kFrTwoAdicRoot);
static_assert(FrTableSqrt::kTable[45] ==
              mont::from_hex<FrConfig>("0x23ed1347970dec00cf664765b00000018f1a400000000001"));

// A square root of a, absent when a is not a square. Which of the two roots comes out is
// fixed by the algorithm (4 gives r - 2); callers pick the sign they need themselves.
std::optional<Fr> fr_sqrt(const Fr& a);

}  // namespace zuro
