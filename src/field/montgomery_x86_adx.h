// Montgomery multiplication and squaring for four- and six-limb moduli, and the six-limb
// sum of two products, with the x86-64 MULX/ADCX/ADOX instructions: two independent
// carry chains (CF for the low halves, OF for the high halves), fully unrolled, the
// running words in registers.
//
// Each routine interleaves the rows a * b[i] with the reduction rounds (CIOS), returns a
// value below 2p and leaves the final subtraction to the caller. The modulus must leave
// the top two bits of its top limb clear, so no extra accumulator word is needed. Only
// compiled where the target has both ADX and BMI2.
//
// The word products (MULX, and IMUL for the reduction factors) share one execution port
// on current x86 cores, so their count bounds the speed; that is why squaring gets its
// own routine with fewer products.
//
// Register budget: without optimisation (and under sanitizers) rbp holds the frame and
// every operand expression takes a register of its own, which leaves 13 besides rsp, rbp
// and rdx. So the modulus and -p^-1 come from a type M with the static constants `p` (an
// array) and `inv`, addressed RIP-relative with no register, and the inputs are declared
// through a "memory" clobber rather than one memory operand per array, which would cost a
// second register per pointer. ZURO_NO_ASM, or ZURO_NO_ASM_ADX (set by the build when
// this header does not compile with its flags), leaves the portable code in charge.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#if defined(__x86_64__) && defined(__ADX__) && defined(__BMI2__) && !defined(ZURO_NO_ASM) && !defined(ZURO_NO_ASM_ADX)
#define ZURO_FIELD_X86_ADX 1

namespace zuro::mont::x86_adx {

// Hand-laid assembly: one instruction a line, macros aligned by register role.
// clang-format off

#define ZURO_R(x) "%[" #x "]"
// The constants of M as memory operands.
#define ZURO_MODULUS4 [p0] "m"(M::p[0]), [p1] "m"(M::p[1]), [p2] "m"(M::p[2]), [p3] "m"(M::p[3]), [inv] "m"(M::inv)
#define ZURO_MODULUS6 ZURO_MODULUS4, [p4] "m"(M::p[4]), [p5] "m"(M::p[5])

// t0..t(n) = a * b[0] (b[0] is loaded into rdx first).
#define ZURO_MUL_FIRST4(t0, t1, t2, t3, t4)              \
  "movq 0(%[b]), %%rdx\n\t"                              \
  "mulxq 0(%[a]), " ZURO_R(t0) ", " ZURO_R(t1) "\n\t"    \
  "mulxq 8(%[a]), %[lo], " ZURO_R(t2) "\n\t"             \
  "addq %[lo], " ZURO_R(t1) "\n\t"                       \
  "mulxq 16(%[a]), %[lo], " ZURO_R(t3) "\n\t"            \
  "adcq %[lo], " ZURO_R(t2) "\n\t"                       \
  "mulxq 24(%[a]), %[lo], " ZURO_R(t4) "\n\t"            \
  "adcq %[lo], " ZURO_R(t3) "\n\t"                       \
  "adcq $0, " ZURO_R(t4) "\n\t"

#define ZURO_MUL_FIRST6(t0, t1, t2, t3, t4, t5, t6)      \
  "movq 0(%[b]), %%rdx\n\t"                              \
  "mulxq 0(%[a]), " ZURO_R(t0) ", " ZURO_R(t1) "\n\t"    \
  "mulxq 8(%[a]), %[lo], " ZURO_R(t2) "\n\t"             \
  "addq %[lo], " ZURO_R(t1) "\n\t"                       \
  "mulxq 16(%[a]), %[lo], " ZURO_R(t3) "\n\t"            \
  "adcq %[lo], " ZURO_R(t2) "\n\t"                       \
  "mulxq 24(%[a]), %[lo], " ZURO_R(t4) "\n\t"            \
  "adcq %[lo], " ZURO_R(t3) "\n\t"                       \
  "mulxq 32(%[a]), %[lo], " ZURO_R(t5) "\n\t"            \
  "adcq %[lo], " ZURO_R(t4) "\n\t"                       \
  "mulxq 40(%[a]), %[lo], " ZURO_R(t6) "\n\t"            \
  "adcq %[lo], " ZURO_R(t5) "\n\t"                       \
  "adcq $0, " ZURO_R(t6) "\n\t"

// One product row: t1..t(n) += a * b[i], the new top word goes to `top`.
#define ZURO_ROW_BEGIN(offset)            \
  "movq " #offset "(%[b]), %%rdx\n\t"     \
  "xorl %k[z], %k[z]\n\t"
#define ZURO_ROW_STEP(offset, lo_dst, hi_dst)   \
  "mulxq " #offset "(%[a]), %[lo], %[hi]\n\t"   \
  "adcxq %[lo], " ZURO_R(lo_dst) "\n\t"         \
  "adoxq %[hi], " ZURO_R(hi_dst) "\n\t"
#define ZURO_ROW_END(offset, lo_dst, top)                \
  "mulxq " #offset "(%[a]), %[lo], " ZURO_R(top) "\n\t"  \
  "adcxq %[lo], " ZURO_R(lo_dst) "\n\t"                  \
  "adoxq %[z], " ZURO_R(top) "\n\t"                      \
  "adcxq %[z], " ZURO_R(top) "\n\t"

#define ZURO_MUL_ROW4(offset, t1, t2, t3, t4, top) \
  ZURO_ROW_BEGIN(offset)                           \
  ZURO_ROW_STEP(0, t1, t2)                         \
  ZURO_ROW_STEP(8, t2, t3)                         \
  ZURO_ROW_STEP(16, t3, t4)                        \
  ZURO_ROW_END(24, t4, top)

#define ZURO_MUL_ROW6(offset, t1, t2, t3, t4, t5, t6, top) \
  ZURO_ROW_BEGIN(offset)                                   \
  ZURO_ROW_STEP(0, t1, t2)                                 \
  ZURO_ROW_STEP(8, t2, t3)                                 \
  ZURO_ROW_STEP(16, t3, t4)                                \
  ZURO_ROW_STEP(24, t4, t5)                                \
  ZURO_ROW_STEP(32, t5, t6)                                \
  ZURO_ROW_END(40, t6, top)

// One reduction round: m = t0 * inv, t += m * p, which clears t0; the value moves to
// t1..t(n). The top word absorbs both carries; the bound on p keeps it from overflowing.
#define ZURO_RED_BEGIN(t0, t1)                 \
  "movq " ZURO_R(t0) ", %%rdx\n\t"             \
  "imulq %[inv], %%rdx\n\t"                    \
  "xorl %k[z], %k[z]\n\t"                      \
  "mulxq %[p0], %[lo], %[hi]\n\t"              \
  "adcxq " ZURO_R(t0) ", %[lo]\n\t"            \
  "adoxq %[hi], " ZURO_R(t1) "\n\t"
#define ZURO_RED_STEP(pj, lo_dst, hi_dst)      \
  "mulxq %[" #pj "], %[lo], %[hi]\n\t"         \
  "adcxq %[lo], " ZURO_R(lo_dst) "\n\t"        \
  "adoxq %[hi], " ZURO_R(hi_dst) "\n\t"
#define ZURO_RED_END(top) "adcxq %[z], " ZURO_R(top) "\n\t"

#define ZURO_REDUCE4(t0, t1, t2, t3, t4) \
  ZURO_RED_BEGIN(t0, t1)                 \
  ZURO_RED_STEP(p1, t1, t2)              \
  ZURO_RED_STEP(p2, t2, t3)              \
  ZURO_RED_STEP(p3, t3, t4)              \
  ZURO_RED_END(t4)

#define ZURO_REDUCE6(t0, t1, t2, t3, t4, t5, t6) \
  ZURO_RED_BEGIN(t0, t1)                         \
  ZURO_RED_STEP(p1, t1, t2)                      \
  ZURO_RED_STEP(p2, t2, t3)                      \
  ZURO_RED_STEP(p3, t3, t4)                      \
  ZURO_RED_STEP(p4, t4, t5)                      \
  ZURO_RED_STEP(p5, t5, t6)                      \
  ZURO_RED_END(t6)

// out = a * b * 2^-256 mod p, below 2p.
template <class M>
[[gnu::always_inline]] inline void mul4(uint64_t out[4], const uint64_t a[4], const uint64_t b[4]) {
  uint64_t r0, r1, r2, r3, r4, lo, hi, z;
  asm("" ZURO_MUL_FIRST4(r0, r1, r2, r3, r4)   //
      ZURO_REDUCE4(r0, r1, r2, r3, r4)         //
      ZURO_MUL_ROW4(8, r1, r2, r3, r4, r0)     //
      ZURO_REDUCE4(r1, r2, r3, r4, r0)         //
      ZURO_MUL_ROW4(16, r2, r3, r4, r0, r1)    //
      ZURO_REDUCE4(r2, r3, r4, r0, r1)         //
      ZURO_MUL_ROW4(24, r3, r4, r0, r1, r2)    //
      ZURO_REDUCE4(r3, r4, r0, r1, r2)
      : [r0] "=&r"(r0), [r1] "=&r"(r1), [r2] "=&r"(r2), [r3] "=&r"(r3), [r4] "=&r"(r4), [lo] "=&r"(lo),
        [hi] "=&r"(hi), [z] "=&r"(z)
      : [a] "r"(a), [b] "r"(b), ZURO_MODULUS4
      : "rdx", "cc", "memory");
  out[0] = r4;
  out[1] = r0;
  out[2] = r1;
  out[3] = r2;
}

template <class M>
[[gnu::always_inline]] inline void mul6(uint64_t out[6], const uint64_t a[6], const uint64_t b[6]) {
  uint64_t r0, r1, r2, r3, r4, r5, r6, lo, hi, z;
  asm("" ZURO_MUL_FIRST6(r0, r1, r2, r3, r4, r5, r6)   //
      ZURO_REDUCE6(r0, r1, r2, r3, r4, r5, r6)         //
      ZURO_MUL_ROW6(8, r1, r2, r3, r4, r5, r6, r0)     //
      ZURO_REDUCE6(r1, r2, r3, r4, r5, r6, r0)         //
      ZURO_MUL_ROW6(16, r2, r3, r4, r5, r6, r0, r1)    //
      ZURO_REDUCE6(r2, r3, r4, r5, r6, r0, r1)         //
      ZURO_MUL_ROW6(24, r3, r4, r5, r6, r0, r1, r2)    //
      ZURO_REDUCE6(r3, r4, r5, r6, r0, r1, r2)         //
      ZURO_MUL_ROW6(32, r4, r5, r6, r0, r1, r2, r3)    //
      ZURO_REDUCE6(r4, r5, r6, r0, r1, r2, r3)         //
      ZURO_MUL_ROW6(40, r5, r6, r0, r1, r2, r3, r4)    //
      ZURO_REDUCE6(r5, r6, r0, r1, r2, r3, r4)
      : [r0] "=&r"(r0), [r1] "=&r"(r1), [r2] "=&r"(r2), [r3] "=&r"(r3), [r4] "=&r"(r4), [r5] "=&r"(r5),
        [r6] "=&r"(r6), [lo] "=&r"(lo), [hi] "=&r"(hi), [z] "=&r"(z)
      : [a] "r"(a), [b] "r"(b), ZURO_MODULUS6
      : "rdx", "cc", "memory");
  out[0] = r6;
  out[1] = r0;
  out[2] = r1;
  out[3] = r2;
  out[4] = r3;
  out[5] = r4;
}

// Sum of two products, six limbs: out = (x0 * y0 + x1 * y1) * 2^-384 mod p, below 2p,
// with one reduction round per limb position for both. x points at x0 and x1 (adjacent,
// 48 bytes apart), y at y0 and y1; each round adds x0[i] * y0 and x1[i] * y1.
#define ZURO_SOP_STEP(yoff, lo_dst, hi_dst)    \
  "mulxq " yoff "(%[y]), %[lo], %[hi]\n\t"     \
  "adcxq %[lo], " ZURO_R(lo_dst) "\n\t"        \
  "adoxq %[hi], " ZURO_R(hi_dst) "\n\t"
#define ZURO_SOP_FIRST(t0, t1, t2, t3, t4, t5, t6)  \
  "movq 0(%[x]), %%rdx\n\t"                         \
  "mulxq 0(%[y]), " ZURO_R(t0) ", " ZURO_R(t1) "\n\t" \
  "mulxq 8(%[y]), %[lo], " ZURO_R(t2) "\n\t"        \
  "addq %[lo], " ZURO_R(t1) "\n\t"                  \
  "mulxq 16(%[y]), %[lo], " ZURO_R(t3) "\n\t"       \
  "adcq %[lo], " ZURO_R(t2) "\n\t"                  \
  "mulxq 24(%[y]), %[lo], " ZURO_R(t4) "\n\t"       \
  "adcq %[lo], " ZURO_R(t3) "\n\t"                  \
  "mulxq 32(%[y]), %[lo], " ZURO_R(t5) "\n\t"       \
  "adcq %[lo], " ZURO_R(t4) "\n\t"                  \
  "mulxq 40(%[y]), %[lo], " ZURO_R(t6) "\n\t"       \
  "adcq %[lo], " ZURO_R(t5) "\n\t"                  \
  "adcq $0, " ZURO_R(t6) "\n\t"
// x0[i] * y0 into t1..t6 with a new top word.
#define ZURO_SOP_ROW_NEW(xoff, t1, t2, t3, t4, t5, t6, top)  \
  "movq " #xoff "(%[x]), %%rdx\n\t"                          \
  "xorl %k[z], %k[z]\n\t"                                    \
  ZURO_SOP_STEP("0", t1, t2)                                 \
  ZURO_SOP_STEP("8", t2, t3)                                 \
  ZURO_SOP_STEP("16", t3, t4)                                \
  ZURO_SOP_STEP("24", t4, t5)                                \
  ZURO_SOP_STEP("32", t5, t6)                                \
  "mulxq 40(%[y]), %[lo], " ZURO_R(top) "\n\t"               \
  "adcxq %[lo], " ZURO_R(t6) "\n\t"                          \
  "adoxq %[z], " ZURO_R(top) "\n\t"                          \
  "adcxq %[z], " ZURO_R(top) "\n\t"
// x1[i] * y1 into t1..t6 and the existing top word.
#define ZURO_SOP_ROW_ADD(xoff, t1, t2, t3, t4, t5, t6, top)  \
  "movq 48+" #xoff "(%[x]), %%rdx\n\t"                       \
  "xorl %k[z], %k[z]\n\t"                                    \
  ZURO_SOP_STEP("48", t1, t2)                                \
  ZURO_SOP_STEP("56", t2, t3)                                \
  ZURO_SOP_STEP("64", t3, t4)                                \
  ZURO_SOP_STEP("72", t4, t5)                                \
  ZURO_SOP_STEP("80", t5, t6)                                \
  ZURO_SOP_STEP("88", t6, top)                               \
  "adcxq %[z], " ZURO_R(top) "\n\t"

template <class M>
[[gnu::always_inline]] inline void sum_of_two_products6(uint64_t out[6], const uint64_t x[12], const uint64_t y[12]) {
  uint64_t r0, r1, r2, r3, r4, r5, r6, lo, hi, z;
  asm("" ZURO_SOP_FIRST(r0, r1, r2, r3, r4, r5, r6)          //
      ZURO_SOP_ROW_ADD(0, r0, r1, r2, r3, r4, r5, r6)        //
      ZURO_REDUCE6(r0, r1, r2, r3, r4, r5, r6)               //
      ZURO_SOP_ROW_NEW(8, r1, r2, r3, r4, r5, r6, r0)        //
      ZURO_SOP_ROW_ADD(8, r1, r2, r3, r4, r5, r6, r0)        //
      ZURO_REDUCE6(r1, r2, r3, r4, r5, r6, r0)               //
      ZURO_SOP_ROW_NEW(16, r2, r3, r4, r5, r6, r0, r1)       //
      ZURO_SOP_ROW_ADD(16, r2, r3, r4, r5, r6, r0, r1)       //
      ZURO_REDUCE6(r2, r3, r4, r5, r6, r0, r1)               //
      ZURO_SOP_ROW_NEW(24, r3, r4, r5, r6, r0, r1, r2)       //
      ZURO_SOP_ROW_ADD(24, r3, r4, r5, r6, r0, r1, r2)       //
      ZURO_REDUCE6(r3, r4, r5, r6, r0, r1, r2)               //
      ZURO_SOP_ROW_NEW(32, r4, r5, r6, r0, r1, r2, r3)       //
      ZURO_SOP_ROW_ADD(32, r4, r5, r6, r0, r1, r2, r3)       //
      ZURO_REDUCE6(r4, r5, r6, r0, r1, r2, r3)               //
      ZURO_SOP_ROW_NEW(40, r5, r6, r0, r1, r2, r3, r4)       //
      ZURO_SOP_ROW_ADD(40, r5, r6, r0, r1, r2, r3, r4)       //
      ZURO_REDUCE6(r5, r6, r0, r1, r2, r3, r4)
      : [r0] "=&r"(r0), [r1] "=&r"(r1), [r2] "=&r"(r2), [r3] "=&r"(r3), [r4] "=&r"(r4), [r5] "=&r"(r5),
        [r6] "=&r"(r6), [lo] "=&r"(lo), [hi] "=&r"(hi), [z] "=&r"(z)
      : [x] "r"(x), [y] "r"(y), ZURO_MODULUS6
      : "rdx", "cc", "memory");
  out[0] = r6;
  out[1] = r0;
  out[2] = r1;
  out[3] = r2;
  out[4] = r3;
  out[5] = r4;
}

// Squaring in the same row order, with N(N+1)/2 word products instead of N^2: since
// a^2 = sum_i a_i 2^(64i) (a_i 2^(64i) + 2 sum_{j>i} a_j 2^(64j)), row i multiplies a_i by
// a_i and then by the words of 2a from position i+1 on, and lands at word i after i
// reduction rounds. 2a fits in N words (top two bits of p clear); its word i+1 is used
// without the bit carried in from a_i, which row i already counts through a_i itself.
// The words of 2a are prepared first in w: E_j = a_j << 1 at w[j-1] (j = 1..N-1) and
// D_j = E_j + (a_{j-1} >> 63) at w[N-3+j] (j = 2..N-1).
#define ZURO_SQR_ROW_BEGIN(src) "movq " src ", %%rdx\n\t" "xorl %k[z], %k[z]\n\t"
#define ZURO_SQR_STEP(src, lo_dst, hi_dst)       \
  "mulxq " src ", %[lo], %[hi]\n\t"              \
  "adcxq %[lo], " ZURO_R(lo_dst) "\n\t"          \
  "adoxq %[hi], " ZURO_R(hi_dst) "\n\t"
#define ZURO_SQR_END(src, lo_dst, top)             \
  "mulxq " src ", %[lo], " ZURO_R(top) "\n\t"      \
  "adcxq %[lo], " ZURO_R(lo_dst) "\n\t"            \
  "adoxq %[z], " ZURO_R(top) "\n\t"                \
  "adcxq %[z], " ZURO_R(top) "\n\t"
// Last row: the single product a_(N-1)^2 into the lowest-but-one word and a new top.
#define ZURO_SQR_LAST(src, lo_dst, top)            \
  "movq " src ", %%rdx\n\t"                        \
  "mulxq " src ", %[lo], " ZURO_R(top) "\n\t"      \
  "addq %[lo], " ZURO_R(lo_dst) "\n\t"             \
  "adcq $0, " ZURO_R(top) "\n\t"
// w_j <- 2 a_j, and w_k <- 2 a_j + (a_(j-1) >> 63) from the register holding a_(j-1).
#define ZURO_SQR_PREP_E(aj, tmp, eoff) \
  "leaq (" ZURO_R(aj) ", " ZURO_R(aj) "), " ZURO_R(tmp) "\n\t" "movq " ZURO_R(tmp) ", " #eoff "(%[w])\n\t"
#define ZURO_SQR_PREP_D(ajm1, tmp, doff)              \
  "shrq $63, " ZURO_R(ajm1) "\n\t"                    \
  "addq " ZURO_R(tmp) ", " ZURO_R(ajm1) "\n\t"        \
  "movq " ZURO_R(ajm1) ", " #doff "(%[w])\n\t"

// out = a^2 * 2^-256 mod p, below 2p.
template <class M>
[[gnu::always_inline]] inline void sqr4(uint64_t out[4], const uint64_t a[4]) {
  uint64_t r0, r1, r2, r3, r4, lo, hi, z;
  uint64_t w[5];  // E1 E2 E3 D2 D3
  asm("movq 8(%[a]), %[r1]\n\t"
      "movq 16(%[a]), %[r2]\n\t"
      "movq 24(%[a]), %[r3]\n\t"
      ZURO_SQR_PREP_E(r1, r4, 0)
      ZURO_SQR_PREP_E(r2, r4, 8)
      ZURO_SQR_PREP_D(r1, r4, 24)
      ZURO_SQR_PREP_E(r3, r4, 16)
      ZURO_SQR_PREP_D(r2, r4, 32)
      // Row 0: a0 * (a0, E1, D2, D3) into r0..r4.
      "movq 0(%[a]), %%rdx\n\t"
      "mulxq 0(%[a]), %[r0], %[r1]\n\t"
      "mulxq 0(%[w]), %[lo], %[r2]\n\t"
      "addq %[lo], %[r1]\n\t"
      "mulxq 24(%[w]), %[lo], %[r3]\n\t"
      "adcq %[lo], %[r2]\n\t"
      "mulxq 32(%[w]), %[lo], %[r4]\n\t"
      "adcq %[lo], %[r3]\n\t"
      "adcq $0, %[r4]\n\t"
      ZURO_REDUCE4(r0, r1, r2, r3, r4)
      ZURO_SQR_ROW_BEGIN("8(%[a])")
      ZURO_SQR_STEP("8(%[a])", r2, r3)
      ZURO_SQR_STEP("8(%[w])", r3, r4)
      ZURO_SQR_END("32(%[w])", r4, r0)
      ZURO_REDUCE4(r1, r2, r3, r4, r0)
      ZURO_SQR_ROW_BEGIN("16(%[a])")
      ZURO_SQR_STEP("16(%[a])", r4, r0)
      ZURO_SQR_END("16(%[w])", r0, r1)
      ZURO_REDUCE4(r2, r3, r4, r0, r1)
      ZURO_SQR_LAST("24(%[a])", r1, r2)
      ZURO_REDUCE4(r3, r4, r0, r1, r2)
      : [r0] "=&r"(r0), [r1] "=&r"(r1), [r2] "=&r"(r2), [r3] "=&r"(r3), [r4] "=&r"(r4), [lo] "=&r"(lo),
        [hi] "=&r"(hi), [z] "=&r"(z)
      : [a] "r"(a), [w] "r"(w), ZURO_MODULUS4
      : "rdx", "cc", "memory");
  out[0] = r4;
  out[1] = r0;
  out[2] = r1;
  out[3] = r2;
}

template <class M>
[[gnu::always_inline]] inline void sqr6(uint64_t out[6], const uint64_t a[6]) {
  uint64_t r0, r1, r2, r3, r4, r5, r6, lo, hi, z;
  uint64_t w[9];  // E1 E2 E3 E4 E5 D2 D3 D4 D5
  asm("movq 8(%[a]), %[r1]\n\t"
      "movq 16(%[a]), %[r2]\n\t"
      "movq 24(%[a]), %[r3]\n\t"
      "movq 32(%[a]), %[r4]\n\t"
      "movq 40(%[a]), %[r5]\n\t"
      ZURO_SQR_PREP_E(r1, r6, 0)
      ZURO_SQR_PREP_E(r2, r6, 8)
      ZURO_SQR_PREP_D(r1, r6, 40)
      ZURO_SQR_PREP_E(r3, r6, 16)
      ZURO_SQR_PREP_D(r2, r6, 48)
      ZURO_SQR_PREP_E(r4, r6, 24)
      ZURO_SQR_PREP_D(r3, r6, 56)
      ZURO_SQR_PREP_E(r5, r6, 32)
      ZURO_SQR_PREP_D(r4, r6, 64)
      // Row 0: a0 * (a0, E1, D2, D3, D4, D5) into r0..r6.
      "movq 0(%[a]), %%rdx\n\t"
      "mulxq 0(%[a]), %[r0], %[r1]\n\t"
      "mulxq 0(%[w]), %[lo], %[r2]\n\t"
      "addq %[lo], %[r1]\n\t"
      "mulxq 40(%[w]), %[lo], %[r3]\n\t"
      "adcq %[lo], %[r2]\n\t"
      "mulxq 48(%[w]), %[lo], %[r4]\n\t"
      "adcq %[lo], %[r3]\n\t"
      "mulxq 56(%[w]), %[lo], %[r5]\n\t"
      "adcq %[lo], %[r4]\n\t"
      "mulxq 64(%[w]), %[lo], %[r6]\n\t"
      "adcq %[lo], %[r5]\n\t"
      "adcq $0, %[r6]\n\t"
      ZURO_REDUCE6(r0, r1, r2, r3, r4, r5, r6)
      ZURO_SQR_ROW_BEGIN("8(%[a])")
      ZURO_SQR_STEP("8(%[a])", r2, r3)
      ZURO_SQR_STEP("8(%[w])", r3, r4)
      ZURO_SQR_STEP("48(%[w])", r4, r5)
      ZURO_SQR_STEP("56(%[w])", r5, r6)
      ZURO_SQR_END("64(%[w])", r6, r0)
      ZURO_REDUCE6(r1, r2, r3, r4, r5, r6, r0)
      ZURO_SQR_ROW_BEGIN("16(%[a])")
      ZURO_SQR_STEP("16(%[a])", r4, r5)
      ZURO_SQR_STEP("16(%[w])", r5, r6)
      ZURO_SQR_STEP("56(%[w])", r6, r0)
      ZURO_SQR_END("64(%[w])", r0, r1)
      ZURO_REDUCE6(r2, r3, r4, r5, r6, r0, r1)
      ZURO_SQR_ROW_BEGIN("24(%[a])")
      ZURO_SQR_STEP("24(%[a])", r6, r0)
      ZURO_SQR_STEP("24(%[w])", r0, r1)
      ZURO_SQR_END("64(%[w])", r1, r2)
      ZURO_REDUCE6(r3, r4, r5, r6, r0, r1, r2)
      ZURO_SQR_ROW_BEGIN("32(%[a])")
      ZURO_SQR_STEP("32(%[a])", r1, r2)
      ZURO_SQR_END("32(%[w])", r2, r3)
      ZURO_REDUCE6(r4, r5, r6, r0, r1, r2, r3)
      ZURO_SQR_LAST("40(%[a])", r3, r4)
      ZURO_REDUCE6(r5, r6, r0, r1, r2, r3, r4)
      : [r0] "=&r"(r0), [r1] "=&r"(r1), [r2] "=&r"(r2), [r3] "=&r"(r3), [r4] "=&r"(r4), [r5] "=&r"(r5),
        [r6] "=&r"(r6), [lo] "=&r"(lo), [hi] "=&r"(hi), [z] "=&r"(z)
      : [a] "r"(a), [w] "r"(w), ZURO_MODULUS6
      : "rdx", "cc", "memory");
  out[0] = r6;
  out[1] = r0;
  out[2] = r1;
  out[3] = r2;
  out[4] = r3;
  out[5] = r4;
}

// The plain product of two six-limb integers, all twelve words, with no reduction: the
// first half of a lazily reduced product. Inputs may exceed the modulus (any values below
// 2^384); each row's lowest word is final and goes straight out. The result is all in
// memory, so the statement is volatile: nothing else keeps it alive. Its ten values and
// three pointers take all 13 registers of the budget above.
[[gnu::always_inline]] inline void mul_wide6(uint64_t out[12], const uint64_t a[6], const uint64_t b[6]) {
  uint64_t r0, r1, r2, r3, r4, r5, r6, lo, hi, z;
  asm volatile("" ZURO_MUL_FIRST6(r0, r1, r2, r3, r4, r5, r6)   //
               "movq %[r0], 0(%[out])\n\t"                     //
               ZURO_MUL_ROW6(8, r1, r2, r3, r4, r5, r6, r0)     //
               "movq %[r1], 8(%[out])\n\t"                     //
               ZURO_MUL_ROW6(16, r2, r3, r4, r5, r6, r0, r1)    //
               "movq %[r2], 16(%[out])\n\t"                    //
               ZURO_MUL_ROW6(24, r3, r4, r5, r6, r0, r1, r2)    //
               "movq %[r3], 24(%[out])\n\t"                    //
               ZURO_MUL_ROW6(32, r4, r5, r6, r0, r1, r2, r3)    //
               "movq %[r4], 32(%[out])\n\t"                    //
               ZURO_MUL_ROW6(40, r5, r6, r0, r1, r2, r3, r4)    //
               "movq %[r5], 40(%[out])\n\t"                    //
               "movq %[r6], 48(%[out])\n\t"                    //
               "movq %[r0], 56(%[out])\n\t"                    //
               "movq %[r1], 64(%[out])\n\t"                    //
               "movq %[r2], 72(%[out])\n\t"                    //
               "movq %[r3], 80(%[out])\n\t"                    //
               "movq %[r4], 88(%[out])\n\t"
               : [r0] "=&r"(r0), [r1] "=&r"(r1), [r2] "=&r"(r2), [r3] "=&r"(r3), [r4] "=&r"(r4), [r5] "=&r"(r5),
                 [r6] "=&r"(r6), [lo] "=&r"(lo), [hi] "=&r"(hi), [z] "=&r"(z)
               : [a] "r"(a), [b] "r"(b), [out] "r"(out)
               : "rdx", "cc", "memory");
}

// Six Montgomery reduction rounds on a six-word value t: out = t * 2^-384 mod p, at most p
// (t < 2^384 adds less than one to the multiple of p). The second half of a lazily reduced
// product: the caller adds the upper words of the double-width value afterwards.
template <class M>
[[gnu::always_inline]] inline void reduce_low6(uint64_t out[6], const uint64_t t[6]) {
  uint64_t r0, r1, r2, r3, r4, r5, r6, lo, hi, z;
  asm("movq 0(%[t]), %[r0]\n\t"
      "movq 8(%[t]), %[r1]\n\t"
      "movq 16(%[t]), %[r2]\n\t"
      "movq 24(%[t]), %[r3]\n\t"
      "movq 32(%[t]), %[r4]\n\t"
      "movq 40(%[t]), %[r5]\n\t"
      "xorl %k[r6], %k[r6]\n\t"                        //
      ZURO_REDUCE6(r0, r1, r2, r3, r4, r5, r6)          //
      "xorl %k[r0], %k[r0]\n\t"                        //
      ZURO_REDUCE6(r1, r2, r3, r4, r5, r6, r0)          //
      "xorl %k[r1], %k[r1]\n\t"                        //
      ZURO_REDUCE6(r2, r3, r4, r5, r6, r0, r1)          //
      "xorl %k[r2], %k[r2]\n\t"                        //
      ZURO_REDUCE6(r3, r4, r5, r6, r0, r1, r2)          //
      "xorl %k[r3], %k[r3]\n\t"                        //
      ZURO_REDUCE6(r4, r5, r6, r0, r1, r2, r3)          //
      "xorl %k[r4], %k[r4]\n\t"                        //
      ZURO_REDUCE6(r5, r6, r0, r1, r2, r3, r4)
      : [r0] "=&r"(r0), [r1] "=&r"(r1), [r2] "=&r"(r2), [r3] "=&r"(r3), [r4] "=&r"(r4), [r5] "=&r"(r5),
        [r6] "=&r"(r6), [lo] "=&r"(lo), [hi] "=&r"(hi), [z] "=&r"(z)
      : [t] "r"(t), ZURO_MODULUS6
      : "rdx", "cc", "memory");
  out[0] = r6;
  out[1] = r0;
  out[2] = r1;
  out[3] = r2;
  out[4] = r3;
  out[5] = r4;
}

template <std::size_t N>
inline constexpr bool kHasMul = N == 4 || N == 6;

template <class M>
[[gnu::always_inline]] inline void mul(uint64_t out[], const uint64_t a[], const uint64_t b[]) {
  constexpr std::size_t n = std::size(M::p);
  static_assert(kHasMul<n>);
  if constexpr (n == 4)
    mul4<M>(out, a, b);
  else
    mul6<M>(out, a, b);
}

template <class M>
[[gnu::always_inline]] inline void sqr(uint64_t out[], const uint64_t a[]) {
  constexpr std::size_t n = std::size(M::p);
  static_assert(kHasMul<n>);
  if constexpr (n == 4)
    sqr4<M>(out, a);
  else
    sqr6<M>(out, a);
}

// clang-format on

}  // namespace zuro::mont::x86_adx

#undef ZURO_MODULUS4
#undef ZURO_MODULUS6
#undef ZURO_MUL_FIRST4
#undef ZURO_MUL_FIRST6
#undef ZURO_MUL_ROW4
#undef ZURO_MUL_ROW6
#undef ZURO_R
#undef ZURO_REDUCE4
#undef ZURO_REDUCE6
#undef ZURO_RED_BEGIN
#undef ZURO_RED_END
#undef ZURO_RED_STEP
#undef ZURO_ROW_BEGIN
#undef ZURO_ROW_END
#undef ZURO_ROW_STEP
#undef ZURO_SOP_FIRST
#undef ZURO_SOP_ROW_ADD
#undef ZURO_SOP_ROW_NEW
#undef ZURO_SOP_STEP
#undef ZURO_SQR_END
#undef ZURO_SQR_LAST
#undef ZURO_SQR_PREP_D
#undef ZURO_SQR_PREP_E
#undef ZURO_SQR_ROW_BEGIN
#undef ZURO_SQR_STEP

#endif
