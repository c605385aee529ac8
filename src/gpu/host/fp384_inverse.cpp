#include "gpu/host/fp384_inverse.h"

#if defined(__LZCNT__) || defined(__AVX__)
#include <immintrin.h>
#endif

#if defined(__x86_64__) && defined(__AVX__) && defined(__GNUC__) && !defined(ZURO_NO_ASM)
#define ZURO_FP384_X86_STEPS 1
#endif

#include "gpu/host/fp384_words.h"

namespace zuro::gpu {

using namespace fp384_detail;

namespace {

constexpr uint32_t kStepsPerIteration = 62;
constexpr uint32_t kApproximateIterations = 11;
constexpr uint32_t kLastSteps = 22;  // 11 * 62 + 62 + 22 = 766 = 2 * 383

// Number of significant bits of x (0 for 0), without a branch or a data-dependent step count.
inline uint64_t bit_length(uint64_t x) {
#if defined(__LZCNT__)
  return 64 - _lzcnt_u64(x);
#else
  uint64_t n = 0;
  for (uint64_t s = 32; s > 0; s >>= 1) {
    const uint64_t m = mask_nonzero(x >> s);
    n += s & m;
    x ^= (x ^ (x >> s)) & m;
  }
  return n + x;
#endif
}

// x << s and x >> s for s in 0..64 (64 gives 0).
inline uint64_t shl_upto_64(uint64_t x, uint64_t s) { return (x << (s & 63)) & ~mask_of_bit(s >> 6); }
inline uint64_t shr_upto_64(uint64_t x, uint64_t s) { return (x >> (s & 63)) & ~mask_of_bit(s >> 6); }

// x negated (two's complement, N words) when mask is all ones.
template <int N>
inline void cond_negate_words(uint64_t out[N], const uint64_t x[N], uint64_t mask) {
  uint64_t carry = mask & 1;
  for (int i = 0; i < N; ++i) out[i] = add_carry(x[i] ^ mask, 0, carry);
}

// out = f * x + g * y mod 2^(64N), x and y N-word two's complement, |f|, |g| <= 2^62. Each
// product takes the magnitude of its factor and the operand negated with the factor's sign.
template <int N>
inline void mul_add_signed(uint64_t out[N], const uint64_t x[N], int64_t f, const uint64_t y[N], int64_t g) {
  const uint64_t sf = mask_of_bit(static_cast<uint64_t>(f) >> 63);
  const uint64_t sg = mask_of_bit(static_cast<uint64_t>(g) >> 63);
  const uint64_t fa = (static_cast<uint64_t>(f) ^ sf) - sf;
  const uint64_t ga = (static_cast<uint64_t>(g) ^ sg) - sg;
  uint64_t xn[N], yn[N];
  cond_negate_words<N>(xn, x, sf);
  cond_negate_words<N>(yn, y, sg);
  uint64_t carry = 0;
#pragma GCC unroll 12
  for (int i = 0; i < N; ++i) {
    const u128 t = static_cast<u128>(xn[i]) * fa + static_cast<u128>(yn[i]) * ga + carry;
    out[i] = static_cast<uint64_t>(t);
    carry = static_cast<uint64_t>(t >> 64);
  }
}

// (f * a + g * b) / 2^62 for non-negative 384-bit a and b, formed in signed 448 bits; the
// result's magnitude goes to out and its sign mask is returned.
inline uint64_t combine_and_shift(uint64_t out[6], int64_t f, const uint64_t a[6], int64_t g, const uint64_t b[6]) {
  const uint64_t a7[7] = {a[0], a[1], a[2], a[3], a[4], a[5], 0};
  const uint64_t b7[7] = {b[0], b[1], b[2], b[3], b[4], b[5], 0};
  uint64_t w[7];
  mul_add_signed<7>(w, a7, f, b7, g);
  const uint64_t negative = mask_of_bit(w[6] >> 63);
  uint64_t shifted[6];
  for (int i = 0; i < 6; ++i) shifted[i] = (w[i] >> kStepsPerIteration) | (w[i + 1] << (64 - kStepsPerIteration));
  cond_negate_words<6>(out, shifted, negative);
  return negative;
}

inline int64_t cond_negate_entry(int64_t x, uint64_t mask) {
  return static_cast<int64_t>((static_cast<uint64_t>(x) ^ mask) - mask);
}

inline void sign_extend_384_to_768(uint64_t out[12], const uint64_t x[6]) {
  const uint64_t sign = mask_of_bit(x[5] >> 63);
  for (int i = 0; i < 6; ++i) out[i] = x[i];
  for (int i = 6; i < 12; ++i) out[i] = sign;
}

}  // namespace

void inverse_approx_steps(uint64_t a_approx[2], uint64_t b_approx[2], const uint64_t a[6], const uint64_t b[6]) {
  // The highest word k in 2..5 where a or b is non-zero, with the word below it.
  uint64_t ah = a[2], al = a[1], bh = b[2], bl = b[1];
  for (int k = 3; k < 6; ++k) {
    const uint64_t m = mask_nonzero(a[k] | b[k]);
    ah ^= (ah ^ a[k]) & m;
    al ^= (al ^ a[k - 1]) & m;
    bh ^= (bh ^ b[k]) & m;
    bl ^= (bl ^ b[k - 1]) & m;
  }
  // c = 0 (words 2 to 5 all zero) takes the exact word 1 through the same shifts.
  const uint64_t c = bit_length(ah | bh);
  a_approx[0] = a[0];
  b_approx[0] = b[0];
  a_approx[1] = shl_upto_64(ah, 64 - c) | shr_upto_64(al, c);
  b_approx[1] = shl_upto_64(bh, 64 - c) | shr_upto_64(bl, c);
}

#if defined(ZURO_FP384_X86_STEPS)
void inverse_steps(inverse_matrix& m, uint64_t a[2], uint64_t b[2], uint32_t count) {
  // The step as conditional moves on the flags of the comparison (shorter than a chain of
  // masks), with the matrix rows (f0, g0) and (f1, g1) as two vector registers.
  uint64_t a0 = a[0], a1 = a[1], b0 = b[0], b1 = b[1];
  uint64_t d0, d1, e0, e1, odd, swap;
  uint64_t n = count;
  __m128i row0 = _mm_set_epi64x(0, 1), row1 = _mm_set_epi64x(1, 0), vs, vm, t, u;
  if (n != 0) {
    // clang-format off
    __asm__(
        "1:\n\t"
        "movq %[a0], %[odd]\n\t"
        "andq $1, %[odd]\n\t"
        "negq %[odd]\n\t"                        // odd: all ones when a is odd
        "movq %[a0], %[d0]\n\t"
        "subq %[b0], %[d0]\n\t"
        "movq %[a1], %[d1]\n\t"
        "sbbq %[b1], %[d1]\n\t"                  // d = a - b, borrow when a < b
        "sbbq %[swap], %[swap]\n\t"
        "movq %[b0], %[e0]\n\t"
        "subq %[a0], %[e0]\n\t"
        "movq %[b1], %[e1]\n\t"
        "sbbq %[a1], %[e1]\n\t"                  // e = b - a
        "andq %[odd], %[swap]\n\t"               // swap: a odd and below b
        "cmovnzq %[e0], %[d0]\n\t"
        "cmovnzq %[e1], %[d1]\n\t"
        "cmovnzq %[a0], %[b0]\n\t"
        "cmovnzq %[a1], %[b1]\n\t"
        "testq %[odd], %[odd]\n\t"
        "cmovnzq %[d0], %[a0]\n\t"
        "cmovnzq %[d1], %[a1]\n\t"
        "shrdq $1, %[a1], %[a0]\n\t"
        "shrq $1, %[a1]\n\t"
        "vmovq %[swap], %[vs]\n\t"
        "vpunpcklqdq %[vs], %[vs], %[vs]\n\t"
        "vmovq %[odd], %[vm]\n\t"
        "vpunpcklqdq %[vm], %[vm], %[vm]\n\t"
        "vpblendvb %[vs], %[row1], %[row0], %[t]\n\t"
        "vpblendvb %[vs], %[row0], %[row1], %[row1]\n\t"
        "vpand %[vm], %[row1], %[u]\n\t"
        "vpsubq %[u], %[t], %[row0]\n\t"
        "vpaddq %[row1], %[row1], %[row1]\n\t"
        "decq %[n]\n\t"
        "jnz 1b\n\t"
        : [a0] "+r"(a0), [a1] "+r"(a1), [b0] "+r"(b0), [b1] "+r"(b1), [d0] "=&r"(d0), [d1] "=&r"(d1),
          [e0] "=&r"(e0), [e1] "=&r"(e1), [odd] "=&r"(odd), [swap] "=&r"(swap), [n] "+r"(n),
          [row0] "+x"(row0), [row1] "+x"(row1), [vs] "=&x"(vs), [vm] "=&x"(vm), [t] "=&x"(t), [u] "=&x"(u)
        :
        : "cc");
    // clang-format on
  }
  a[0] = a0;
  a[1] = a1;
  b[0] = b0;
  b[1] = b1;
  alignas(16) int64_t r0[2], r1[2];
  _mm_store_si128(reinterpret_cast<__m128i*>(r0), row0);
  _mm_store_si128(reinterpret_cast<__m128i*>(r1), row1);
  m = {r0[0], r0[1], r1[0], r1[1]};
}
#else
void inverse_steps(inverse_matrix& m, uint64_t a[2], uint64_t b[2], uint32_t count) {
  inverse_steps_portable(m, a, b, count);
}
#endif

void inverse_steps_portable(inverse_matrix& m, uint64_t a[2], uint64_t b[2], uint32_t count) {
  uint64_t a0 = a[0], a1 = a[1], b0 = b[0], b1 = b[1];
  uint64_t f0 = 1, g0 = 0, f1 = 0, g1 = 1;
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t odd = mask_of_bit(a0 & 1);
    uint64_t borrow = 0;
    uint64_t d0 = sub_borrow(a0, b0, borrow);
    uint64_t d1 = sub_borrow(a1, b1, borrow);
    // An odd a below b trades places with b before the subtraction: b takes a, and a takes
    // b - a, the negated difference.
    const uint64_t swap = odd & mask_of_bit(borrow);
    b0 ^= (b0 ^ a0) & swap;
    b1 ^= (b1 ^ a1) & swap;
    uint64_t carry = swap & 1;
    d0 = add_carry(d0 ^ swap, 0, carry);
    d1 = add_carry(d1 ^ swap, 0, carry);
    a0 ^= (a0 ^ d0) & odd;
    a1 ^= (a1 ^ d1) & odd;
    a0 = (a0 >> 1) | (a1 << 63);
    a1 >>= 1;

    uint64_t t = (f0 ^ f1) & swap;
    f0 ^= t;
    f1 ^= t;
    t = (g0 ^ g1) & swap;
    g0 ^= t;
    g1 ^= t;
    f0 -= f1 & odd;
    g0 -= g1 & odd;
    f1 <<= 1;
    g1 <<= 1;
  }
  a[0] = a0;
  a[1] = a1;
  b[0] = b0;
  b[1] = b1;
  m = {static_cast<int64_t>(f0), static_cast<int64_t>(g0), static_cast<int64_t>(f1), static_cast<int64_t>(g1)};
}

void inverse_update_ab(uint64_t a_out[6], uint64_t b_out[6], inverse_matrix& m, const uint64_t a[6],
                       const uint64_t b[6]) {
  uint64_t an[6], bn[6];
  const uint64_t a_negative = combine_and_shift(an, m.f0, a, m.g0, b);
  const uint64_t b_negative = combine_and_shift(bn, m.f1, a, m.g1, b);
  m.f0 = cond_negate_entry(m.f0, a_negative);
  m.g0 = cond_negate_entry(m.g0, a_negative);
  m.f1 = cond_negate_entry(m.f1, b_negative);
  m.g1 = cond_negate_entry(m.g1, b_negative);
  copy_words<6>(a_out, an);
  copy_words<6>(b_out, bn);
}

void inverse_update_384(uint64_t u_out[6], uint64_t v_out[6], const inverse_matrix& m, const uint64_t u[6],
                        const uint64_t v[6]) {
  uint64_t un[6], vn[6];
  mul_add_signed<6>(un, u, m.f0, v, m.g0);
  mul_add_signed<6>(vn, u, m.f1, v, m.g1);
  copy_words<6>(u_out, un);
  copy_words<6>(v_out, vn);
}

void inverse_update_768(uint64_t u_out[6], uint64_t v_out[12], const inverse_matrix& m, const uint64_t u[6],
                        const uint64_t v[12]) {
  // |u| stays below p for the whole run, so 384 bits hold it exactly; v grows to 768.
  uint64_t u_wide[12];
  sign_extend_384_to_768(u_wide, u);
  uint64_t un[6], vn[12];
  mul_add_signed<6>(un, u, m.f0, v, m.g0);
  mul_add_signed<12>(vn, u_wide, m.f1, v, m.g1);
  copy_words<6>(u_out, un);
  copy_words<12>(v_out, vn);
}

void fp384_ct_inverse_wide(uint64_t ret[12], const uint64_t a[6], const uint64_t p[6], const uint64_t p_left[6]) {
  // Two buffers take turns as source and destination of an iteration.
  struct working_values {
    uint64_t a[6], b[6], u[6], v[12];
  };
  working_values buffers[2];
  for (int i = 0; i < 6; ++i) {
    buffers[0].a[i] = a[i];
    buffers[0].b[i] = p[i];
    buffers[0].u[i] = 0;
  }
  buffers[0].u[0] = 1;
  for (int i = 0; i < 12; ++i) buffers[0].v[i] = 0;

  inverse_matrix m;
  uint32_t iteration = 0;
  for (; iteration < kApproximateIterations; ++iteration) {
    const working_values& src = buffers[iteration & 1];
    working_values& dst = buffers[(iteration + 1) & 1];
    uint64_t a_approx[2], b_approx[2];
    inverse_approx_steps(a_approx, b_approx, src.a, src.b);
    inverse_steps(m, a_approx, b_approx, kStepsPerIteration);
    inverse_update_ab(dst.a, dst.b, m, src.a, src.b);
    // After six iterations |v| may pass 2^383 (62 bits of growth per iteration).
    if (iteration < 5) {
      inverse_update_384(dst.u, dst.v, m, src.u, src.v);
    } else if (iteration == 5) {
      inverse_update_384(dst.u, dst.v, m, src.u, src.v);
      sign_extend_384_to_768(dst.v, dst.v);
    } else {
      inverse_update_768(dst.u, dst.v, m, src.u, src.v);
    }
  }

  // a and b are below 2^128 now: the steps run on their exact values.
  {
    const working_values& src = buffers[iteration & 1];
    working_values& dst = buffers[(iteration + 1) & 1];
    uint64_t a2[2] = {src.a[0], src.a[1]};
    uint64_t b2[2] = {src.b[0], src.b[1]};
    inverse_steps(m, a2, b2, kStepsPerIteration);
    for (int i = 0; i < 6; ++i) {
      dst.a[i] = i < 2 ? a2[i] : 0;
      dst.b[i] = i < 2 ? b2[i] : 0;
    }
    inverse_update_768(dst.u, dst.v, m, src.u, src.v);
    ++iteration;
  }

  // The last steps bring a to 0 and b to gcd(a, p); only v is needed.
  const working_values& src = buffers[iteration & 1];
  uint64_t a2[2] = {src.a[0], src.a[1]};
  uint64_t b2[2] = {src.b[0], src.b[1]};
  inverse_steps(m, a2, b2, kLastSteps);
  uint64_t u_wide[12];
  sign_extend_384_to_768(u_wide, src.u);
  uint64_t v[12];
  mul_add_signed<12>(v, u_wide, m.f1, src.v, m.g1);

  // A negative v becomes v + p_left * 2^384, a multiple of p higher.
  const uint64_t negative = mask_of_bit(v[11] >> 63);
  uint64_t carry = 0;
  for (int i = 6; i < 12; ++i) v[i] = add_carry(v[i], p_left[i - 6] & negative, carry);
  copy_words<12>(ret, v);
}

}  // namespace zuro::gpu
