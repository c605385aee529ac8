// The BLS12-377 scalar field: integers modulo the 253-bit group order r, four limbs in
// Montgomery form. Its in-memory layout is shared with the GPU backend byte for byte.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "field/montgomery.h"

namespace zuro {

struct FrConfig {
  static constexpr std::size_t kLimbs = 4;
  static constexpr Uint256 kModulus{{0x0a11800000000001, 0x59aa76fed0000001, 0x60b44d1e5c37b001, 0x12ab655e9a2ca556}};
};

using Fr = Fp<FrConfig>;
static_assert(sizeof(Fr) == 32 && alignof(Fr) == 8);

// Values from the curve's published parameters; the Montgomery constants are derived
// from the modulus at compile time and must agree with them.
static_assert(mont::kInv<FrConfig> == 0x0a117fffffffffff);
static_assert(mont::kR<FrConfig> ==
              Uint256{{0x7d1c7ffffffffff3, 0x7257f50f6ffffff2, 0x16d81575512c0fee, 0x0d4bda322bbb9a9d}});
static_assert(mont::kR2<FrConfig> ==
              Uint256{{0x25d577bab861857b, 0xcc2c27b58860591f, 0xa7cc008fe5dc8593, 0x011fdae7eff1c939}});

inline constexpr Uint256 kFrModulus = FrConfig::kModulus;
inline constexpr Fr kFrZero{};
inline constexpr Fr kFrOne = mont::one<FrConfig>();
// 22, a quadratic non-residue, generates the multiplicative group.
inline constexpr Fr kFrMultiplicativeGenerator = mont::from_hex<FrConfig>("0x16");
// 22^t with r - 1 = 2^47 t, a primitive 2^47-th root of unity.
inline constexpr Fr kFrTwoAdicRoot{{0xaf80da4dda3ad648, 0x5e223adbfc381dac, 0x03ba0666b2f92525, 0x0f906c5b3befb0ce}};
inline constexpr uint32_t kFrTwoAdicity = 47;
inline constexpr Uint256 kFrModulusMinusOneDivTwo{
    {0x8508c00000000000, 0xacd53b7f68000000, 0x305a268f2e1bd800, 0x0955b2af4d1652ab}};
inline constexpr Uint256 kFrTMinusOneDivTwo{
    {0x76fed00000010a11, 0x4d1e5c37b00159aa, 0x655e9a2ca55660b4, 0x00000000000012ab}};

static_assert(kFrMultiplicativeGenerator ==
              Fr{{0x296c7ffffffffed3, 0x929216656ffffec7, 0x4c01534d92860e69, 0x0c79cfc4b9819970}});

inline void fr_add_assign(Fr& a, const Fr& b) { mont::add_assign(a, b); }
inline void fr_sub_assign(Fr& a, const Fr& b) { mont::sub_assign(a, b); }
inline Fr fr_neg(const Fr& a) { return mont::neg(a); }
inline void fr_double_in_place(Fr& a) { mont::double_in_place(a); }
inline void fr_mul_in_place(Fr& a, const Fr& b) { mont::mul_assign(a, b); }
inline void fr_square_in_place(Fr& a) { mont::square_in_place(a); }
inline Fr fr_square(const Fr& b) { return mont::square(b); }
inline Fr fr_mul(Fr a, const Fr& b) {
  mont::mul_assign(a, b);
  return a;
}

std::optional<Fr> fr_inverse(const Fr& a);

inline Fr fr_pow_u64(const Fr& base, uint64_t e) { return mont::pow(base, std::span<const uint64_t>(&e, 1)); }
inline Fr fr_pow(const Fr& base, const Uint256& e) { return mont::pow(base, std::span<const uint64_t>(e.limbs)); }

inline std::optional<Fr> fr_from_uint(const Uint256& x) { return mont::from_uint<FrConfig>(x); }
inline Uint256 fr_to_uint(const Fr& a) { return mont::to_uint(a); }
inline Fr fr_from_u64(uint64_t x) { return *fr_from_uint(Uint256{{x, 0, 0, 0}}); }

// The little-endian integer value of any byte string, reduced modulo r.
Fr fr_from_bytes_le_mod_order(std::span<const uint8_t> bytes);

}  // namespace zuro
