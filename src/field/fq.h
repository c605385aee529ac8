// The BLS12-377 base field: integers modulo the 377-bit prime q, six limbs in Montgomery
// form (R = 2^384). Points cross into the GPU backend in this representation.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "field/montgomery.h"

namespace zuro {

struct FqConfig {
  static constexpr std::size_t kLimbs = 6;
  static constexpr Uint384 kModulus{{0x8508c00000000001, 0x170b5d4430000000, 0x1ef3622fba094800, 0x1a22d9f300f5138f,
                                     0xc63b05c06ca1493b, 0x01ae3a4617c510ea}};
};

using Fq = Fp<FqConfig>;
static_assert(sizeof(Fq) == 48 && alignof(Fq) == 8);

static_assert(mont::kInv<FqConfig> == 0x8508bfffffffffff);
static_assert(
    mont::kR<FqConfig> ==
    bigint_from_hex<6>(
        "0x008d6661e2fdf49a4cf495bf803c84e87b4e97b76e7c63059f7db3a98a7d3ff251409f837fffffb102cdffffffffff68"));
static_assert(
    mont::kR2<FqConfig> ==
    bigint_from_hex<6>(
        "0x006dfccb1e914b88837e92f041790bf9bfdf7d03827dc3ac22a5f11162d6b46d0329fcaab00431b1b786686c9400cd22"));

inline constexpr Uint384 kFqModulus = FqConfig::kModulus;
inline constexpr Fq kFqZero{};
inline constexpr Fq kFqOne = mont::one<FqConfig>();
inline constexpr Fq kFqMinusOne = mont::neg(mont::one<FqConfig>());
static_assert(kFqMinusOne.limbs ==
              bigint_from_hex<6>(
                  "0x0120d3e434c71c5079467000ec64c4529ed4423b9278b0897f75ae862f8c080dc5cabdc0b000004f823ac00000000099")
                  .limbs);
inline constexpr Uint384 kFqModulusMinusOneDivTwo = bigint_from_hex<6>(
    "0x00d71d230be28875631d82e03650a49d8d116cf9807a89c78f79b117dd04a4000b85aea2180000004284600000000000");
inline constexpr Uint384 kFqModulusPlusOneDivTwo = bigint_from_hex<6>(
    "0x00d71d230be28875631d82e03650a49d8d116cf9807a89c78f79b117dd04a4000b85aea2180000004284600000000001");

inline void fq_mul_assign(Fq& a, const Fq& b) { mont::mul_assign(a, b); }
inline Fq fq_square(const Fq& b) { return mont::square(b); }
inline void fq_square_in_place(Fq& a) { mont::square_in_place(a); }
inline void fq_add_assign(Fq& a, const Fq& b) { mont::add_assign(a, b); }
inline void fq_sub_assign(Fq& a, const Fq& b) { mont::sub_assign(a, b); }
inline void fq_double_in_place(Fq& a) { mont::double_in_place(a); }
inline Fq fq_neg(const Fq& a) { return mont::neg(a); }
inline Fq fq_mul(Fq a, const Fq& b) {
  mont::mul_assign(a, b);
  return a;
}

// Sum of a[j] * b[j] over the first min(len a, len b) pairs, with one Montgomery
// reduction per limb position for the whole sum. Exact for up to 151 pairs.
inline Fq fq_sum_of_products(std::span<const Fq> a, std::span<const Fq> b) {
  constexpr uint64_t inv = mont::kInv<FqConfig>;
  const auto& q = FqConfig::kModulus;
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
#ifdef ZURO_FIELD_X86_ADX
  // Two pairs (every Fq2 product) take the hand-scheduled routine.
  if (n == 2) {
    Fq out;
    mont::x86_adx::sum_of_two_products6<mont::StaticModulus<FqConfig>>(out.limbs.data(), a[0].limbs.data(),
                                                                       b[0].limbs.data());
    mont::final_subtract<FqConfig>(out.limbs);
    return out;
  }
#endif
  std::array<uint64_t, 7> u{};
#pragma GCC unroll 6
  for (std::size_t i = 0; i < 6; ++i) {
    u[6] = 0;
    for (std::size_t j = 0; j < n; ++j) {
      uint64_t carry = 0;
#pragma GCC unroll 6
      for (std::size_t k = 0; k < 6; ++k) {
        u128 v = static_cast<u128>(a[j].limbs[i]) * b[j].limbs[k] + u[k] + carry;
        u[k] = static_cast<uint64_t>(v);
        carry = static_cast<uint64_t>(v >> 64);
      }
      u[6] += carry;
    }
    uint64_t m = u[0] * inv;
    u128 v = static_cast<u128>(m) * q[0] + u[0];
    uint64_t carry = static_cast<uint64_t>(v >> 64);
#pragma GCC unroll 6
    for (std::size_t k = 1; k < 6; ++k) {
      v = static_cast<u128>(m) * q[k] + u[k] + carry;
      u[k - 1] = static_cast<uint64_t>(v);
      carry = static_cast<uint64_t>(v >> 64);
    }
    u[5] = u[6] + carry;
  }
  Fq out;
  for (std::size_t k = 0; k < 6; ++k) out.limbs[k] = u[k];
  mont::final_subtract<FqConfig>(out.limbs);
  return out;
}

std::optional<Fq> fq_inverse(const Fq& a);

inline Fq fq_pow(const Fq& base, const Uint384& e) { return mont::pow(base, std::span<const uint64_t>(e.limbs)); }
inline Uint384 fq_to_uint(const Fq& a) { return mont::to_uint(a); }
inline Fq fq_from_u64(uint64_t x) { return *mont::from_uint<FqConfig>(Uint384{{x, 0, 0, 0, 0, 0}}); }

}  // namespace zuro
