#include "curve/glv_scalar.h"

#include "base/invariant_stop.h"

namespace zuro {

Fr glv_round_product(const Fr& k, const BigInt<8>& offset, const BigInt<3>& q) {
  const Uint256 v = fr_to_uint(k);
  BigInt<7> product = glv_detail::wide_mul(v, q);
  BigInt<8> s{{product[0], product[1], product[2], product[3], product[4], product[5], product[6], 0}};
  bigint_add(s, offset);
  const Uint256 c{{s[4], s[5], s[6], s[7]}};
  if (c.is_zero()) return kFrZero;
  auto out = fr_from_uint(c);
  if (!out) stop_on_broken_invariant(kUnwrapNoneMessage);
  return *out;
}

namespace {

// Halves at or above 2^128 are the negative ones; they become r - h.
GlvHalf sign_fixed(const Fr& h) {
  const Uint256 v = fr_to_uint(h);
  if (v[2] == 0 && v[3] == 0) return GlvHalf{h, false};
  return GlvHalf{fr_neg(h), true};
}

void negate_all(std::vector<int32_t>& digits) {
  for (auto& d : digits) d = -d;
}

}  // namespace

GlvDecomposition glv_decompose(const Fr& k) {
  const Fr c1 = glv_round_product(k, kGlvRoundingOffset, kGlvQ1);
  const Fr c2 = glv_round_product(k, kGlvRoundingOffset, kGlvQ2);
  // Rounding k against the lattice basis (lambda, 1), (1, -x0^2) of the kernel of
  // (a, b) -> a - lambda b leaves both halves near 2^126.
  Fr k1 = k;
  fr_sub_assign(k1, fr_mul(c1, kGlvLambda));
  fr_sub_assign(k1, c2);
  Fr k2 = fr_mul(c2, kGlvX0Squared);
  fr_sub_assign(k2, c1);
  return GlvDecomposition{sign_fixed(k1), sign_fixed(k2)};
}

std::vector<int32_t> glv_wnaf_digits(const Fr& h) {
  Uint256 v = fr_to_uint(h);
  std::vector<int32_t> digits;
  digits.reserve(bigint_num_bits(v) + 1);
  while (!v.is_zero()) {
    int32_t d = 0;
    if (!v.is_even()) {
      d = static_cast<int32_t>(v[0] & 31);
      if (d >= 16) d -= 32;
      // Subtracting d clears the low five bits; a negative d carries upward.
      if (d > 0) bigint_sub(v, Uint256{{static_cast<uint64_t>(d), 0, 0, 0}});
      else bigint_add(v, Uint256{{static_cast<uint64_t>(-d), 0, 0, 0}});
    }
    digits.push_back(d);
    bigint_shr1(v);
  }
  return digits;
}

GlvDigits glv_signed_digits(const Fr& k) {
  const GlvDecomposition split = glv_decompose(k);
  GlvDigits out{glv_wnaf_digits(split.k1.value), glv_wnaf_digits(split.k2.value)};
  if (split.k1.negated) negate_all(out.d1);
  // The loop wants -k2: a small k2 gets negated digits, a negated one spells -k2 already.
  if (!split.k2.negated) negate_all(out.d2);
  return out;
}

GlvPsiSplit glv_psi_split(const Fr& k) {
  GlvPsiSplit out;
  Uint256 v = fr_to_uint(k);
  Uint256 half = kFrModulus;
  bigint_shr1(half);
  if (bigint_less(half, v)) {
    Uint256 r = kFrModulus;
    bigint_sub(r, v);
    v = r;
    out.negated = true;
  }
  for (uint64_t& part : out.parts) {
    u128 rem = 0;
    for (std::size_t i = 4; i-- > 0;) {
      const u128 cur = (rem << 64) | v[i];
      v[i] = static_cast<uint64_t>(cur / kGlvX0);
      rem = cur % kGlvX0;
    }
    part = static_cast<uint64_t>(rem);
  }
  if (!v.is_zero()) stop_on_broken_invariant("GLV: a scalar below r left a fifth base-x0 digit");
  return out;
}

}  // namespace zuro
