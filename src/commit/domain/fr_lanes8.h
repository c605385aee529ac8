// Eight scalar-field elements at once with AVX-512 IFMA, for the FFT's butterflies.
//
// Inside, each element is five 52-bit limbs (radix 2^52), one vector register per limb with
// one element per lane, and multiplication is Montgomery's with R' = 2^260. The held
// integers are those of `Fr` (a * 2^256 mod r), so multiplying by 16 w in radix 2^52 gives
// exactly the `Fr` product x w: (x 2^256)(16 w 2^256) / 2^260 = x w 2^256. Results leave
// fully reduced, limb for limb the values the scalar routines give.
//
// Only compiled where the target has AVX-512F and IFMA; callers fall back to scalar code.
#pragma once

#if defined(__AVX512F__) && defined(__AVX512IFMA__)
#define ZURO_COMMIT_FR_LANES8 1

#include <immintrin.h>

#include <array>
#include <cstdint>

#include "field/fr.h"
#include "field/lanes52.h"

namespace zuro::lanes8 {

using lanes52::bits52;
using lanes52::kMask52;
using lanes52::sar;
using lanes52::shl;
using lanes52::shr;

inline constexpr std::array<uint64_t, 5> kModulus52 = {bits52(kFrModulus.limbs, 0), bits52(kFrModulus.limbs, 52),
                                                       bits52(kFrModulus.limbs, 104), bits52(kFrModulus.limbs, 156),
                                                       bits52(kFrModulus.limbs, 208)};
// -r^-1 mod 2^52.
inline constexpr uint64_t kInv52 = mont::kInv<FrConfig> & kMask52;
static_assert(((kInv52 * kModulus52[0]) & kMask52) == kMask52);  // r * (-r^-1) = -1

// Eight elements, limb k of lane i in l[k][i].
struct Fr8 {
  __m512i l[5];
};

// The five radix-2^52 limbs of 16 w, the form a multiplier takes (below 2^257).
inline std::array<uint64_t, 5> twiddle_limbs(const Fr& w) {
  return {bits52(w.limbs, -4), bits52(w.limbs, 48), bits52(w.limbs, 100), bits52(w.limbs, 152), bits52(w.limbs, 204)};
}

// Eight multipliers, lane i multiplying by w[i].
inline Fr8 twiddle_vector(const std::array<Fr, 8>& w) {
  alignas(64) uint64_t lanes[5][8];
  for (int i = 0; i < 8; ++i) {
    const std::array<uint64_t, 5> limbs = twiddle_limbs(w[i]);
    for (int k = 0; k < 5; ++k) lanes[k][i] = limbs[k];
  }
  Fr8 out;
  for (int k = 0; k < 5; ++k) out.l[k] = _mm512_load_si512(lanes[k]);
  return out;
}

// Lane i of the result is lane idx[i] of the sixteen lanes of a (0-7) and b (8-15).
inline Fr8 permute_lanes(const Fr8& a, __m512i idx, const Fr8& b) {
  Fr8 out;
  for (int k = 0; k < 5; ++k) out.l[k] = _mm512_permutex2var_epi64(a.l[k], idx, b.l[k]);
  return out;
}

// The permutation that turns four registers of two elements each into four registers of one
// limb each is the same pattern back and forth.
inline void transpose8x4(__m512i& a, __m512i& b, __m512i& c, __m512i& d) {
  const __m512i even = _mm512_setr_epi64(0, 4, 8, 12, 1, 5, 9, 13);
  const __m512i odd = _mm512_setr_epi64(2, 6, 10, 14, 3, 7, 11, 15);
  const __m512i low = _mm512_setr_epi64(0, 1, 2, 3, 8, 9, 10, 11);
  const __m512i high = _mm512_setr_epi64(4, 5, 6, 7, 12, 13, 14, 15);
  const __m512i t0 = _mm512_permutex2var_epi64(a, even, b);
  const __m512i t1 = _mm512_permutex2var_epi64(a, odd, b);
  const __m512i t2 = _mm512_permutex2var_epi64(c, even, d);
  const __m512i t3 = _mm512_permutex2var_epi64(c, odd, d);
  a = _mm512_permutex2var_epi64(t0, low, t2);
  b = _mm512_permutex2var_epi64(t0, high, t2);
  c = _mm512_permutex2var_epi64(t1, low, t3);
  d = _mm512_permutex2var_epi64(t1, high, t3);
}

inline void transpose8x4_back(__m512i& a, __m512i& b, __m512i& c, __m512i& d) {
  const __m512i even = _mm512_setr_epi64(0, 4, 8, 12, 1, 5, 9, 13);
  const __m512i odd = _mm512_setr_epi64(2, 6, 10, 14, 3, 7, 11, 15);
  const __m512i low = _mm512_setr_epi64(0, 1, 2, 3, 8, 9, 10, 11);
  const __m512i high = _mm512_setr_epi64(4, 5, 6, 7, 12, 13, 14, 15);
  const __m512i t0 = _mm512_permutex2var_epi64(a, low, b);
  const __m512i t2 = _mm512_permutex2var_epi64(a, high, b);
  const __m512i t1 = _mm512_permutex2var_epi64(c, low, d);
  const __m512i t3 = _mm512_permutex2var_epi64(c, high, d);
  a = _mm512_permutex2var_epi64(t0, even, t1);
  b = _mm512_permutex2var_epi64(t0, odd, t1);
  c = _mm512_permutex2var_epi64(t2, even, t3);
  d = _mm512_permutex2var_epi64(t2, odd, t3);
}

// Eight elements from four registers of two whole elements each (element 2k in the low
// half of register k).
inline Fr8 from_pairs(__m512i a0, __m512i a1, __m512i a2, __m512i a3) {
  transpose8x4(a0, a1, a2, a3);  // now a_k holds 64-bit limb k of every lane
  const __m512i m = _mm512_set1_epi64(kMask52);
  Fr8 x;
  x.l[0] = _mm512_and_si512(a0, m);
  x.l[1] = _mm512_and_si512(_mm512_or_si512(shr<52>(a0), shl<12>(a1)), m);
  x.l[2] = _mm512_and_si512(_mm512_or_si512(shr<40>(a1), shl<24>(a2)), m);
  x.l[3] = _mm512_and_si512(_mm512_or_si512(shr<28>(a2), shl<36>(a3)), m);
  x.l[4] = shr<16>(a3);
  return x;
}

// Eight elements times 16, in the form a multiplier takes (see `twiddle_limbs`), from four
// registers laid out as for `from_pairs`.
inline Fr8 from_pairs_times16(__m512i a0, __m512i a1, __m512i a2, __m512i a3) {
  transpose8x4(a0, a1, a2, a3);
  const __m512i m = _mm512_set1_epi64(kMask52);
  Fr8 x;
  x.l[0] = _mm512_and_si512(shl<4>(a0), m);
  x.l[1] = _mm512_and_si512(_mm512_or_si512(shr<48>(a0), shl<16>(a1)), m);
  x.l[2] = _mm512_and_si512(_mm512_or_si512(shr<36>(a1), shl<28>(a2)), m);
  x.l[3] = _mm512_and_si512(_mm512_or_si512(shr<24>(a2), shl<40>(a3)), m);
  x.l[4] = shr<12>(a3);
  return x;
}

// The inverse of `from_pairs`, for limbs that are normalised (below 2^52) and a value below r.
inline void to_pairs(const Fr8& x, __m512i out[4]) {
  out[0] = _mm512_or_si512(x.l[0], shl<52>(x.l[1]));
  out[1] = _mm512_or_si512(shr<12>(x.l[1]), shl<40>(x.l[2]));
  out[2] = _mm512_or_si512(shr<24>(x.l[2]), shl<28>(x.l[3]));
  out[3] = _mm512_or_si512(shr<36>(x.l[3]), shl<16>(x.l[4]));
  transpose8x4_back(out[0], out[1], out[2], out[3]);
}

// The low (or high) 256-bit halves of a and b, in that order: element 0 (or 1) of each pair.
inline __m512i low_halves(__m512i a, __m512i b) {
  return _mm512_permutex2var_epi64(a, _mm512_setr_epi64(0, 1, 2, 3, 8, 9, 10, 11), b);
}
inline __m512i high_halves(__m512i a, __m512i b) {
  return _mm512_permutex2var_epi64(a, _mm512_setr_epi64(4, 5, 6, 7, 12, 13, 14, 15), b);
}

inline __m512i load_pair(const Fr* p) { return _mm512_loadu_si512(reinterpret_cast<const __m512i*>(p)); }
inline void store_pair(Fr* p, __m512i v) { _mm512_storeu_si512(reinterpret_cast<__m512i*>(p), v); }

// Eight consecutive elements.
inline Fr8 load(const Fr* p) { return from_pairs(load_pair(p), load_pair(p + 2), load_pair(p + 4), load_pair(p + 6)); }

// Eight consecutive elements as multipliers.
inline Fr8 load_times16(const Fr* p) {
  return from_pairs_times16(load_pair(p), load_pair(p + 2), load_pair(p + 4), load_pair(p + 6));
}

inline void store(Fr* p, const Fr8& x) {
  __m512i out[4];
  to_pairs(x, out);
  for (int k = 0; k < 4; ++k) store_pair(p + 2 * k, out[k]);
}

// Carries every limb's excess into the next one (limbs may be negative as signed words);
// the top limb keeps the sign of the value.
inline void normalize(Fr8& x) {
  const __m512i m = _mm512_set1_epi64(kMask52);
  for (int k = 0; k < 4; ++k) {
    x.l[k + 1] = _mm512_add_epi64(x.l[k + 1], sar<52>(x.l[k]));
    x.l[k] = _mm512_and_si512(x.l[k], m);
  }
}

// For a normalised value below 2 m r: the value less m r where it is at least m r, so below
// m r, normalised.
template <uint64_t M>
inline void subtract_multiple_if_at_least(Fr8& x) {
  Fr8 d;
  for (int k = 0; k < 5; ++k) d.l[k] = _mm512_sub_epi64(x.l[k], _mm512_set1_epi64(M * kModulus52[k]));
  normalize(d);
  // Where x - m r is negative, keep x.
  const __mmask8 negative = _mm512_cmplt_epi64_mask(d.l[4], _mm512_setzero_si512());
  for (int k = 0; k < 5; ++k) x.l[k] = _mm512_mask_blend_epi64(negative, d.l[k], x.l[k]);
}

// For a normalised value below 2r: the value mod r.
inline void reduce_once(Fr8& x) { subtract_multiple_if_at_least<1>(x); }

// x + y, below 2r, for x and y below 2r.
inline Fr8 add_lazy(const Fr8& x, const Fr8& y) {
  Fr8 s;
  for (int k = 0; k < 5; ++k) s.l[k] = _mm512_add_epi64(x.l[k], y.l[k]);
  normalize(s);
  subtract_multiple_if_at_least<2>(s);
  return s;
}

// x + y mod r for reduced x and y.
inline Fr8 add(const Fr8& x, const Fr8& y) {
  Fr8 s;
  for (int k = 0; k < 5; ++k) s.l[k] = _mm512_add_epi64(x.l[k], y.l[k]);
  normalize(s);
  reduce_once(s);
  return s;
}

// x - y + m r, normalised: in [1, 2 m r) for x and y below m r.
template <uint64_t M>
inline Fr8 sub_plus_multiple(const Fr8& x, const Fr8& y) {
  Fr8 d;
  for (int k = 0; k < 5; ++k) {
    d.l[k] = _mm512_sub_epi64(_mm512_add_epi64(x.l[k], _mm512_set1_epi64(M * kModulus52[k])), y.l[k]);
  }
  normalize(d);
  return d;
}

// x - y + r for reduced x and y: congruent to x - y, in [1, 2r).
inline Fr8 sub_lazy(const Fr8& x, const Fr8& y) { return sub_plus_multiple<1>(x, y); }

// x - y mod r for reduced x and y.
inline Fr8 sub(const Fr8& x, const Fr8& y) {
  Fr8 d = sub_lazy(x, y);
  reduce_once(d);
  return d;
}

// Montgomery product a b / 2^260 mod r, normalised but not reduced, for normalised a below
// 4r and b below 2^257 (limbs below 2^52): the result stays below a b / 2^260 + r < 1.5 r.
inline Fr8 mont_mul_lazy(const Fr8& a, const Fr8& b) {
  const __m512i zero = _mm512_setzero_si512();
  const __m512i inv = _mm512_set1_epi64(kInv52);
  __m512i p[5];
  for (int k = 0; k < 5; ++k) p[k] = _mm512_set1_epi64(kModulus52[k]);
  // t[k] collects the weight-2^(52k) part of the running sum; words stay below 2^58.
  __m512i t[6] = {zero, zero, zero, zero, zero, zero};
  for (int i = 0; i < 5; ++i) {
    for (int j = 0; j < 5; ++j) {
      t[j] = _mm512_madd52lo_epu64(t[j], a.l[i], b.l[j]);
      t[j + 1] = _mm512_madd52hi_epu64(t[j + 1], a.l[i], b.l[j]);
    }
    // Only the low 52 bits of t[0] enter m, which is all that matters modulo 2^52.
    const __m512i m = _mm512_madd52lo_epu64(zero, t[0], inv);
    for (int j = 0; j < 5; ++j) {
      t[j] = _mm512_madd52lo_epu64(t[j], m, p[j]);
      t[j + 1] = _mm512_madd52hi_epu64(t[j + 1], m, p[j]);
    }
    // t[0] is now a multiple of 2^52: drop one limb.
    t[1] = _mm512_add_epi64(t[1], shr<52>(t[0]));
    for (int j = 0; j < 5; ++j) t[j] = t[j + 1];
    t[5] = zero;
  }
  Fr8 out;
  for (int k = 0; k < 5; ++k) out.l[k] = t[k];
  normalize(out);
  return out;
}

// The same product reduced, for a below 2r.
inline Fr8 mont_mul(const Fr8& a, const Fr8& b) {
  Fr8 out = mont_mul_lazy(a, b);
  reduce_once(out);
  return out;
}

}  // namespace zuro::lanes8

#endif
