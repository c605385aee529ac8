// Membership of the prime-order subgroup of G1, tested with the endomorphism
// phi(x, y) = (beta x, y), and the full check that validating readers apply.
#pragma once

#include "base/result.h"
#include "base/serialization_error.h"
#include "curve/g1.h"

namespace zuro {

// A primitive cube root of unity in Fq; on the subgroup phi acts as multiplication by
// x0^2 - 1, where x0 is the curve parameter.
inline constexpr Fq kG1EndomorphismBeta =
    mont::from_hex<FqConfig>("0x9b3af05dd14f6ec619aaf7d34594aabc5ed1347970dec00452217cc900000008508c00000000001");
static_assert(kG1EndomorphismBeta.limbs == std::array<uint64_t, 6>{0xdacd106da5847973, 0xd8fe2454bac2a79a,
                                                                   0x1ada4fd6fd832edc, 0xfb9868449d150908,
                                                                   0xd63eb8aeea32285e, 0x0167d6a36f873fd0});

inline constexpr uint64_t kCurveParameterX0 = 0x8508c00000000001;

// x0^2 as a plain integer (127 bits).
inline constexpr Uint256 kX0Squared = [] {
  const u128 sq = static_cast<u128>(kCurveParameterX0) * kCurveParameterX0;
  return Uint256{{static_cast<uint64_t>(sq), static_cast<uint64_t>(sq >> 64), 0, 0}};
}();
static_assert(kX0Squared == Uint256{{0x0a11800000000001, 0x452217cc90000001, 0, 0}});

// x0^2 phi(P) + P is zero exactly for P in the subgroup, since x0^2 (x0^2 - 1) = -1 mod r.
// Costs a 127-bit multiplication instead of a 253-bit one by r.
bool g1_is_in_subgroup(const G1Affine& p);

// On the curve (or at infinity) and in the subgroup; otherwise InvalidData. The subgroup
// test runs even for a point already off the curve.
Result<void, SerializationError> g1_affine_check(const G1Affine& p);

}  // namespace zuro
