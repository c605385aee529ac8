// Eight base-field elements at once with AVX-512 IFMA, for callers with many independent
// products (batched point additions, normalisation of many points).
//
// Inside, each element is eight 52-bit limbs (radix 2^52, 416 bits), one vector register per
// limb with one element per lane. The held integers are those of `Fq` (a * 2^384 mod q), so
// loading and storing only moves bits, and addition, subtraction and negation are those of the
// scalar code. The product divides by 2^384 like the scalar one: seven reduction rounds of 52
// bits and a last one of 20 bits (7 * 52 + 20 = 384), then a shift of the result by 20 bits.
// So every operation gives exactly the bytes of the `Fq` routine, without rescaling operands.
//
// Results of the public operations leave fully reduced (below q) and normalised (every limb
// below 2^52). The products also accept lazy inputs: any normalised value below 2^380 (about
// nine times q), which lets callers feed sums of a few reduced values straight in. The `_lazy`
// operations leave such values (normalised, not reduced) for callers whose results only feed
// further products; they are congruent to the reduced ones, so reducing at the end gives the
// same bytes.
//
// Only compiled where the target has AVX-512F and IFMA; callers fall back to the scalar code.
#pragma once

#if defined(__AVX512F__) && defined(__AVX512IFMA__)
#define ZURO_FIELD_FQ_LANES8 1

#include <immintrin.h>

#include <array>
#include <cstdint>

#include "field/fq.h"
#include "field/lanes52.h"

namespace zuro::fq_lanes8 {

using lanes52::bits52;
using lanes52::kMask52;
using lanes52::sar;
using lanes52::shl;
using lanes52::shr;

inline constexpr uint64_t kMask20 = (uint64_t{1} << 20) - 1;

inline constexpr std::array<uint64_t, 8> kModulus52 = {bits52(kFqModulus.limbs, 0),   bits52(kFqModulus.limbs, 52),
                                                       bits52(kFqModulus.limbs, 104), bits52(kFqModulus.limbs, 156),
                                                       bits52(kFqModulus.limbs, 208), bits52(kFqModulus.limbs, 260),
                                                       bits52(kFqModulus.limbs, 312), bits52(kFqModulus.limbs, 364)};
// -q^-1 mod 2^52; its low 20 bits are -q^-1 mod 2^20, which the last, short round uses.
inline constexpr uint64_t kInv52 = mont::kInv<FqConfig> & kMask52;
static_assert(((kInv52 * kModulus52[0]) & kMask52) == kMask52);  // q * (-q^-1) = -1
// q < 2^377: the top limb has 13 bits, which the bounds below rely on.
static_assert(kModulus52[7] < (uint64_t{1} << 13));

// Eight elements, limb k of lane i in l[k][i].
struct Fq8 {
  __m512i l[8];
};

// Transposes the 8 x 8 matrix of 64-bit words whose row i is r[i]; only the first `Out`
// rows of the result are computed.
template <int Out>
inline void transpose8x8(const __m512i r[8], __m512i out[]) {
  const __m512i lo1 = _mm512_setr_epi64(0, 8, 2, 10, 4, 12, 6, 14);
  const __m512i hi1 = _mm512_setr_epi64(1, 9, 3, 11, 5, 13, 7, 15);
  const __m512i lo2 = _mm512_setr_epi64(0, 1, 8, 9, 4, 5, 12, 13);
  const __m512i hi2 = _mm512_setr_epi64(2, 3, 10, 11, 6, 7, 14, 15);
  const __m512i lo4 = _mm512_setr_epi64(0, 1, 2, 3, 8, 9, 10, 11);
  const __m512i hi4 = _mm512_setr_epi64(4, 5, 6, 7, 12, 13, 14, 15);
  __m512i s[8], u[8];
#pragma GCC unroll 16
  for (int i = 0; i < 8; i += 2) {
    s[i] = _mm512_permutex2var_epi64(r[i], lo1, r[i + 1]);
    s[i + 1] = _mm512_permutex2var_epi64(r[i], hi1, r[i + 1]);
  }
#pragma GCC unroll 16
  for (int i : {0, 1, 4, 5}) {
    u[i] = _mm512_permutex2var_epi64(s[i], lo2, s[i + 2]);
    u[i + 2] = _mm512_permutex2var_epi64(s[i], hi2, s[i + 2]);
  }
// Column c of the input comes from u[c % 4] and u[c % 4 + 4].
#pragma GCC unroll 16
  for (int c = 0; c < Out; ++c) out[c] = _mm512_permutex2var_epi64(u[c % 4], c < 4 ? lo4 : hi4, u[c % 4 + 4]);
}

// Radix 2^52 from six 64-bit limb vectors (values below 2^384).
inline Fq8 from_words(const __m512i a[6]) {
  const __m512i m = _mm512_set1_epi64(kMask52);
  Fq8 x;
  x.l[0] = _mm512_and_si512(a[0], m);
  x.l[1] = _mm512_and_si512(_mm512_or_si512(shr<52>(a[0]), shl<12>(a[1])), m);
  x.l[2] = _mm512_and_si512(_mm512_or_si512(shr<40>(a[1]), shl<24>(a[2])), m);
  x.l[3] = _mm512_and_si512(_mm512_or_si512(shr<28>(a[2]), shl<36>(a[3])), m);
  x.l[4] = _mm512_and_si512(_mm512_or_si512(shr<16>(a[3]), shl<48>(a[4])), m);
  x.l[5] = _mm512_and_si512(shr<4>(a[4]), m);
  x.l[6] = _mm512_and_si512(_mm512_or_si512(shr<56>(a[4]), shl<8>(a[5])), m);
  x.l[7] = shr<44>(a[5]);
  return x;
}

// The inverse of `from_words` for normalised limbs and values below 2^384.
inline void to_words(const Fq8& x, __m512i a[8]) {
  a[0] = _mm512_or_si512(x.l[0], shl<52>(x.l[1]));
  a[1] = _mm512_or_si512(shr<12>(x.l[1]), shl<40>(x.l[2]));
  a[2] = _mm512_or_si512(shr<24>(x.l[2]), shl<28>(x.l[3]));
  a[3] = _mm512_or_si512(shr<36>(x.l[3]), shl<16>(x.l[4]));
  a[4] = _mm512_or_si512(_mm512_or_si512(shr<48>(x.l[4]), shl<4>(x.l[5])), shl<56>(x.l[6]));
  a[5] = _mm512_or_si512(shr<8>(x.l[6]), shl<44>(x.l[7]));
  a[6] = _mm512_setzero_si512();
  a[7] = a[6];
}

// Lane i from *p[i]; the pointers need not be distinct or ordered.
inline Fq8 load(const Fq* const p[8]) {
  __m512i rows[8], words[6];
#pragma GCC unroll 16
  for (int i = 0; i < 8; ++i) rows[i] = _mm512_maskz_loadu_epi64(0x3f, p[i]->limbs.data());
  transpose8x8<6>(rows, words);
  return from_words(words);
}

// Lane i to *p[i]; with repeated pointers the highest lane among them is written last.
inline void store(Fq* const p[8], const Fq8& x) {
  __m512i words[8], rows[8];
  to_words(x, words);
  transpose8x8<8>(words, rows);
#pragma GCC unroll 16
  for (int i = 0; i < 8; ++i) _mm512_mask_storeu_epi64(p[i]->limbs.data(), 0x3f, rows[i]);
}

// Eight consecutive elements.
inline Fq8 load(const Fq* p) {
  const Fq* const ptrs[8] = {p, p + 1, p + 2, p + 3, p + 4, p + 5, p + 6, p + 7};
  return load(ptrs);
}

inline void store(Fq* p, const Fq8& x) {
  Fq* const ptrs[8] = {p, p + 1, p + 2, p + 3, p + 4, p + 5, p + 6, p + 7};
  store(ptrs, x);
}

// The same element in every lane.
inline Fq8 broadcast(const Fq& a) {
  Fq8 x;
#pragma GCC unroll 16
  for (int k = 0; k < 8; ++k) x.l[k] = _mm512_set1_epi64(static_cast<int64_t>(bits52(a.limbs, 52 * k)));
  return x;
}

// Carries every limb's excess into the next one (limbs may be negative as signed words); the
// top limb keeps the sign of the value.
inline void normalize(Fq8& x) {
  const __m512i m = _mm512_set1_epi64(kMask52);
#pragma GCC unroll 16
  for (int k = 0; k < 7; ++k) {
    x.l[k + 1] = _mm512_add_epi64(x.l[k + 1], sar<52>(x.l[k]));
    x.l[k] = _mm512_and_si512(x.l[k], m);
  }
}

// For a value in [0, 2q) whose limbs are signed words below 2^62 in magnitude (not
// necessarily normalised): the value mod q, normalised.
inline void reduce_once(Fq8& x) {
  Fq8 d;
#pragma GCC unroll 16
  for (int k = 0; k < 8; ++k) d.l[k] = _mm512_sub_epi64(x.l[k], _mm512_set1_epi64(kModulus52[k]));
  normalize(x);
  normalize(d);
  // Where x - q is negative, keep x.
  const __mmask8 negative = _mm512_cmplt_epi64_mask(d.l[7], _mm512_setzero_si512());
#pragma GCC unroll 16
  for (int k = 0; k < 8; ++k) x.l[k] = _mm512_mask_blend_epi64(negative, d.l[k], x.l[k]);
}

// Lanes where x is zero, for a normalised x.
inline __mmask8 is_zero(const Fq8& x) {
  __m512i any = x.l[0];
#pragma GCC unroll 16
  for (int k = 1; k < 8; ++k) any = _mm512_or_si512(any, x.l[k]);
  return _mm512_cmpeq_epi64_mask(any, _mm512_setzero_si512());
}

// Lane i of b where bit i of take_b is set, else of a.
inline Fq8 select(__mmask8 take_b, const Fq8& a, const Fq8& b) {
  Fq8 out;
#pragma GCC unroll 16
  for (int k = 0; k < 8; ++k) out.l[k] = _mm512_mask_blend_epi64(take_b, a.l[k], b.l[k]);
  return out;
}

// x - m q where that is not negative, for a normalised x below 2 m q: the value of [0, m q)
// with the same residue. reduce_once is the case m = 1 for limbs not yet normalised.
template <uint64_t M>
inline void subtract_if_above(Fq8& x) {
  Fq8 d;
#pragma GCC unroll 16
  for (int k = 0; k < 8; ++k) d.l[k] = _mm512_sub_epi64(x.l[k], _mm512_set1_epi64(M * kModulus52[k]));
  normalize(d);
  const __mmask8 negative = _mm512_cmplt_epi64_mask(d.l[7], _mm512_setzero_si512());
#pragma GCC unroll 16
  for (int k = 0; k < 8; ++k) x.l[k] = _mm512_mask_blend_epi64(negative, d.l[k], x.l[k]);
}

// The value of a normalised x below 2^Halvings q, reduced, by conditional subtractions of
// 2^(Halvings - 1) q, ..., 2q, q.
template <int Halvings>
inline void reduce_below(Fq8& x) {
  if constexpr (Halvings > 0) {
    subtract_if_above<uint64_t{1} << (Halvings - 1)>(x);
    reduce_below<Halvings - 1>(x);
  }
}

// Lanes where the normalised x and y are equal.
inline __mmask8 equal(const Fq8& x, const Fq8& y) {
  __m512i any = _mm512_xor_si512(x.l[0], y.l[0]);
#pragma GCC unroll 16
  for (int k = 1; k < 8; ++k) any = _mm512_or_si512(any, _mm512_xor_si512(x.l[k], y.l[k]));
  return _mm512_cmpeq_epi64_mask(any, _mm512_setzero_si512());
}

// Limb by limb x + y, and x + K q - y, not normalised: the first step of the sums and
// differences below, which normalise or reduce the result.
inline Fq8 limb_sum(const Fq8& x, const Fq8& y) {
  Fq8 s;
#pragma GCC unroll 16
  for (int k = 0; k < 8; ++k) s.l[k] = _mm512_add_epi64(x.l[k], y.l[k]);
  return s;
}

template <int K>
inline Fq8 limb_difference(const Fq8& x, const Fq8& y) {
  static_assert(K >= 1 && K <= 8);
  Fq8 d;
#pragma GCC unroll 16
  for (int k = 0; k < 8; ++k) {
    d.l[k] =
        _mm512_sub_epi64(_mm512_add_epi64(x.l[k], _mm512_set1_epi64(static_cast<int64_t>(K * kModulus52[k]))), y.l[k]);
  }
  return d;
}

// x + y mod q for reduced x and y.
inline Fq8 add(const Fq8& x, const Fq8& y) {
  Fq8 s = limb_sum(x, y);
  reduce_once(s);
  return s;
}

inline Fq8 dbl(const Fq8& x) { return add(x, x); }

// x - y mod q for reduced x and y: x - y + q, then less q where that is at least q.
inline Fq8 sub(const Fq8& x, const Fq8& y) {
  Fq8 d = limb_difference<1>(x, y);
  // Limbs may be negative here; reduce_once's normalisation carries the borrows.
  reduce_once(d);
  return d;
}

// -x mod q for reduced x (zero stays zero).
inline Fq8 neg(const Fq8& x) {
  Fq8 zero;
#pragma GCC unroll 16
  for (int k = 0; k < 8; ++k) zero.l[k] = _mm512_setzero_si512();
  return sub(zero, x);
}

// Montgomery reduction of the 16 column sums t (limb k of weight 2^(52k), words not
// normalised but below 2^58) of a product a b with a, b below 2^380: a value below 2q
// congruent to a b / 2^384, its limbs not normalised.
inline Fq8 reduce_product_partly(__m512i t[16]) {
  const __m512i zero = _mm512_setzero_si512();
  const __m512i inv = _mm512_set1_epi64(kInv52);
  __m512i p[8];
#pragma GCC unroll 16
  for (int k = 0; k < 8; ++k) p[k] = _mm512_set1_epi64(kModulus52[k]);
#pragma GCC unroll 16
  for (int i = 0; i < 7; ++i) {
    // One of seven rounds of 52 bits. Only the low 52 bits of t[i] enter m, which is all
    // that matters modulo 2^52; afterwards t[i] is a multiple of 2^52 and moves up whole.
    const __m512i m = _mm512_madd52lo_epu64(zero, t[i], inv);
#pragma GCC unroll 16
    for (int j = 0; j < 8; ++j) {
      t[i + j] = _mm512_madd52lo_epu64(t[i + j], m, p[j]);
      t[i + j + 1] = _mm512_madd52hi_epu64(t[i + j + 1], m, p[j]);
    }
    t[i + 1] = _mm512_add_epi64(t[i + 1], shr<52>(t[i]));
  }
  // The last round clears the low 20 bits of t[7].
  const __m512i m = _mm512_and_si512(_mm512_madd52lo_epu64(zero, t[7], inv), _mm512_set1_epi64(kMask20));
#pragma GCC unroll 16
  for (int j = 0; j < 8; ++j) {
    t[7 + j] = _mm512_madd52lo_epu64(t[7 + j], m, p[j]);
    t[8 + j] = _mm512_madd52hi_epu64(t[8 + j], m, p[j]);
  }
  // The value is now sum t[7 + k] 2^(52k + 364) with 2^20 dividing t[7]; divided by 2^384,
  // t[7 + k] contributes its bits from 20 up at limb k and its low 20 bits at limb k - 1,
  // shifted up by 32. t[15] (weight 2^780) is left out: the result is below
  // a b / 2^384 + q < 2q < 2^378, and nothing reaches t[15] but the high halves of a[7] b[7]
  // and m p[7], both zero as a[7], b[7] < 2^16, p[7] < 2^13 and the last m < 2^20.
  const __m512i m20 = _mm512_set1_epi64(kMask20);
  Fq8 r;
#pragma GCC unroll 16
  for (int k = 0; k < 7; ++k) r.l[k] = _mm512_add_epi64(shr<20>(t[7 + k]), shl<32>(_mm512_and_si512(t[8 + k], m20)));
  r.l[7] = shr<20>(t[14]);
  return r;
}

// The same, reduced.
inline Fq8 reduce_product(__m512i t[16]) {
  Fq8 r = reduce_product_partly(t);
  reduce_once(r);
  return r;
}

// The same, only normalised: a lazy value below 2q.
inline Fq8 reduce_product_lazy(__m512i t[16]) {
  Fq8 r = reduce_product_partly(t);
  normalize(r);
  return r;
}

// The column sums of a b for normalised a and b below 2^380.
inline void mul_columns(const Fq8& a, const Fq8& b, __m512i t[16]) {
  const __m512i zero = _mm512_setzero_si512();
#pragma GCC unroll 16
  for (int k = 0; k < 16; ++k) t[k] = zero;
#pragma GCC unroll 16
  for (int i = 0; i < 8; ++i) {
#pragma GCC unroll 16
    for (int j = 0; j < 8; ++j) {
      t[i + j] = _mm512_madd52lo_epu64(t[i + j], a.l[i], b.l[j]);
      t[i + j + 1] = _mm512_madd52hi_epu64(t[i + j + 1], a.l[i], b.l[j]);
    }
  }
}

// a b / 2^384 mod q, reduced, for normalised a and b below 2^380: for reduced operands, the
// `Fq` product.
inline Fq8 mul(const Fq8& a, const Fq8& b) {
  __m512i t[16];
  mul_columns(a, b, t);
  return reduce_product(t);
}

// As `mul`, but the result is only a normalised value below 2q congruent to it: for operands
// of further products, which spares the final subtraction.
inline Fq8 mul_lazy(const Fq8& a, const Fq8& b) {
  __m512i t[16];
  mul_columns(a, b, t);
  return reduce_product_lazy(t);
}

// The column sums of a a for normalised a below 2^380: each cross product once, doubled.
inline void square_columns(const Fq8& a, __m512i t[16]) {
  const __m512i zero = _mm512_setzero_si512();
#pragma GCC unroll 16
  for (int k = 0; k < 16; ++k) t[k] = zero;
#pragma GCC unroll 16
  for (int i = 0; i < 8; ++i) {
#pragma GCC unroll 16
    for (int j = i + 1; j < 8; ++j) {
      t[i + j] = _mm512_madd52lo_epu64(t[i + j], a.l[i], a.l[j]);
      t[i + j + 1] = _mm512_madd52hi_epu64(t[i + j + 1], a.l[i], a.l[j]);
    }
  }
#pragma GCC unroll 16
  for (int k = 0; k < 16; ++k) t[k] = _mm512_add_epi64(t[k], t[k]);
#pragma GCC unroll 16
  for (int i = 0; i < 8; ++i) {
    t[2 * i] = _mm512_madd52lo_epu64(t[2 * i], a.l[i], a.l[i]);
    t[2 * i + 1] = _mm512_madd52hi_epu64(t[2 * i + 1], a.l[i], a.l[i]);
  }
}

// a a / 2^384 mod q, reduced, for normalised a below 2^380.
inline Fq8 square(const Fq8& a) {
  __m512i t[16];
  square_columns(a, t);
  return reduce_product(t);
}

// As `square`, lazy like `mul_lazy`.
inline Fq8 square_lazy(const Fq8& a) {
  __m512i t[16];
  square_columns(a, t);
  return reduce_product_lazy(t);
}

// x + y, normalised but not reduced, for normalised x and y whose sum stays below 2^380.
inline Fq8 add_lazy(const Fq8& x, const Fq8& y) {
  Fq8 s = limb_sum(x, y);
  normalize(s);
  return s;
}

// x - y + K q, normalised but not reduced, for normalised x and y with y below K q and
// x + K q below 2^380: a lazy difference for products, without the final subtraction.
template <int K>
inline Fq8 sub_lazy(const Fq8& x, const Fq8& y) {
  Fq8 d = limb_difference<K>(x, y);
  normalize(d);
  return d;
}

// The reduced value of a normalised lazy x below 2q.
inline Fq8 reduce(Fq8 x) {
  reduce_once(x);
  return x;
}

}  // namespace zuro::fq_lanes8

#endif
