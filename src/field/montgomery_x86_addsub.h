// Modular addition, subtraction and doubling of six-limb values on x86-64, written out so
// that each carry chain runs unbroken: compilers tend to place mask operations inside the
// chains, and every flag-clobbering instruction there forces the carry through a spill.
// The correction is chosen with conditional moves, which leave the flags alone; no
// data-dependent branch. Inputs and outputs are below p; p must be below 2^383.
//
// Register budget: without optimisation (and under sanitizers) rbp holds the frame and
// every operand expression takes a register of its own, which leaves 14 besides rsp and
// rbp. The twelve values and the pointer b take 13; so the modulus comes from a type M
// with a static array `p`, addressed RIP-relative with no register, and b is declared
// through a "memory" clobber, since a memory operand over it would need a second copy of
// the pointer. ZURO_NO_ASM, or ZURO_NO_ASM_ADDSUB (set by the build when this header does
// not compile with its flags), leaves the portable code in charge.
#pragma once

#include <cstdint>

#if defined(__x86_64__) && !defined(ZURO_NO_ASM) && !defined(ZURO_NO_ASM_ADDSUB)
#define ZURO_FIELD_X86_ADDSUB 1

namespace zuro::mont::x86_addsub {

// Hand-laid assembly: one instruction a line, macros aligned by register role.
// clang-format off

// r - p into t; keep r when that borrows (r < p), else take t.
#define ZURO_AS_REDUCE_ONCE                                                                     \
  "movq %[r0], %[t0]\n\t"                                                                      \
  "movq %[r1], %[t1]\n\t"                                                                      \
  "movq %[r2], %[t2]\n\t"                                                                      \
  "movq %[r3], %[t3]\n\t"                                                                      \
  "movq %[r4], %[t4]\n\t"                                                                      \
  "movq %[r5], %[t5]\n\t"                                                                      \
  "subq %[p0], %[t0]\n\t"                                                                      \
  "sbbq %[p1], %[t1]\n\t"                                                                      \
  "sbbq %[p2], %[t2]\n\t"                                                                      \
  "sbbq %[p3], %[t3]\n\t"                                                                      \
  "sbbq %[p4], %[t4]\n\t"                                                                      \
  "sbbq %[p5], %[t5]\n\t"                                                                      \
  "cmovncq %[t0], %[r0]\n\t"                                                                   \
  "cmovncq %[t1], %[r1]\n\t"                                                                   \
  "cmovncq %[t2], %[r2]\n\t"                                                                   \
  "cmovncq %[t3], %[r3]\n\t"                                                                   \
  "cmovncq %[t4], %[r4]\n\t"                                                                   \
  "cmovncq %[t5], %[r5]\n\t"

#define ZURO_AS_OUTPUTS                                                                          \
  [r0] "+r"(r0), [r1] "+r"(r1), [r2] "+r"(r2), [r3] "+r"(r3), [r4] "+r"(r4), [r5] "+r"(r5),      \
      [t0] "=&r"(t0), [t1] "=&r"(t1), [t2] "=&r"(t2), [t3] "=&r"(t3), [t4] "=&r"(t4), [t5] "=&r"(t5)
#define ZURO_AS_MODULUS \
  [p0] "m"(M::p[0]), [p1] "m"(M::p[1]), [p2] "m"(M::p[2]), [p3] "m"(M::p[3]), [p4] "m"(M::p[4]), [p5] "m"(M::p[5])

// a <- a + b mod p.
template <class M>
[[gnu::always_inline]] inline void add6(uint64_t a[6], const uint64_t b[6]) {
  uint64_t r0 = a[0], r1 = a[1], r2 = a[2], r3 = a[3], r4 = a[4], r5 = a[5];
  uint64_t t0, t1, t2, t3, t4, t5;
  asm("addq 0(%[b]), %[r0]\n\t"
      "adcq 8(%[b]), %[r1]\n\t"
      "adcq 16(%[b]), %[r2]\n\t"
      "adcq 24(%[b]), %[r3]\n\t"
      "adcq 32(%[b]), %[r4]\n\t"
      "adcq 40(%[b]), %[r5]\n\t" ZURO_AS_REDUCE_ONCE
      : ZURO_AS_OUTPUTS
      : [b] "r"(b), ZURO_AS_MODULUS
      : "cc", "memory");
  a[0] = r0;
  a[1] = r1;
  a[2] = r2;
  a[3] = r3;
  a[4] = r4;
  a[5] = r5;
}

// a <- 2a mod p.
template <class M>
[[gnu::always_inline]] inline void double6(uint64_t a[6]) {
  uint64_t r0 = a[0], r1 = a[1], r2 = a[2], r3 = a[3], r4 = a[4], r5 = a[5];
  uint64_t t0, t1, t2, t3, t4, t5;
  asm("addq %[r0], %[r0]\n\t"
      "adcq %[r1], %[r1]\n\t"
      "adcq %[r2], %[r2]\n\t"
      "adcq %[r3], %[r3]\n\t"
      "adcq %[r4], %[r4]\n\t"
      "adcq %[r5], %[r5]\n\t" ZURO_AS_REDUCE_ONCE
      : ZURO_AS_OUTPUTS
      : ZURO_AS_MODULUS
      : "cc");
  a[0] = r0;
  a[1] = r1;
  a[2] = r2;
  a[3] = r3;
  a[4] = r4;
  a[5] = r5;
}

// a <- a - b mod p: p, or zero, picked by the borrow and added back.
template <class M>
[[gnu::always_inline]] inline void sub6(uint64_t a[6], const uint64_t b[6]) {
  uint64_t r0 = a[0], r1 = a[1], r2 = a[2], r3 = a[3], r4 = a[4], r5 = a[5];
  uint64_t t0, t1, t2, t3, t4, t5;
  asm("xorl %k[t0], %k[t0]\n\t"
      "xorl %k[t1], %k[t1]\n\t"
      "xorl %k[t2], %k[t2]\n\t"
      "xorl %k[t3], %k[t3]\n\t"
      "xorl %k[t4], %k[t4]\n\t"
      "xorl %k[t5], %k[t5]\n\t"
      "subq 0(%[b]), %[r0]\n\t"
      "sbbq 8(%[b]), %[r1]\n\t"
      "sbbq 16(%[b]), %[r2]\n\t"
      "sbbq 24(%[b]), %[r3]\n\t"
      "sbbq 32(%[b]), %[r4]\n\t"
      "sbbq 40(%[b]), %[r5]\n\t"
      "cmovcq %[p0], %[t0]\n\t"
      "cmovcq %[p1], %[t1]\n\t"
      "cmovcq %[p2], %[t2]\n\t"
      "cmovcq %[p3], %[t3]\n\t"
      "cmovcq %[p4], %[t4]\n\t"
      "cmovcq %[p5], %[t5]\n\t"
      "addq %[t0], %[r0]\n\t"
      "adcq %[t1], %[r1]\n\t"
      "adcq %[t2], %[r2]\n\t"
      "adcq %[t3], %[r3]\n\t"
      "adcq %[t4], %[r4]\n\t"
      "adcq %[t5], %[r5]\n\t"
      : ZURO_AS_OUTPUTS
      : [b] "r"(b), ZURO_AS_MODULUS
      : "cc", "memory");
  a[0] = r0;
  a[1] = r1;
  a[2] = r2;
  a[3] = r3;
  a[4] = r4;
  a[5] = r5;
}

#undef ZURO_AS_REDUCE_ONCE
#undef ZURO_AS_OUTPUTS
#undef ZURO_AS_MODULUS

// clang-format on

}  // namespace zuro::mont::x86_addsub

#endif
