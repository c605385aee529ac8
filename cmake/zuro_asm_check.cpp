// Compiled at configure time with the flags of the build: does the inline assembly of
// src/field compile with them? Each routine is used the ways the field code uses it,
// on pointer arguments and on locals, so that the register demand is the real one.
// ZURO_ASM_CHECK_ADX picks the multiplication routines, ZURO_ASM_CHECK_ADDSUB the
// additions.
#include <cstdint>

#if defined(ZURO_ASM_CHECK_ADX)
#include "field/montgomery_x86_adx.h"
#ifndef ZURO_FIELD_X86_ADX
#error "no ADX routines for this target"
#endif
#elif defined(ZURO_ASM_CHECK_ADDSUB)
#include "field/montgomery_x86_addsub.h"
#ifndef ZURO_FIELD_X86_ADDSUB
#error "no add/sub routines for this target"
#endif
#else
#error "nothing to check"
#endif

namespace {

// Stand-ins for the moduli: only the shape matters here.
struct Modulus4 {
  static constexpr uint64_t p[] = {1, 2, 3, 4};
  static constexpr uint64_t inv = 5;
};
struct Modulus6 {
  static constexpr uint64_t p[] = {1, 2, 3, 4, 5, 6};
  static constexpr uint64_t inv = 7;
};

}  // namespace

#if defined(ZURO_ASM_CHECK_ADX)
using namespace zuro::mont::x86_adx;

void check_mul(uint64_t* out4, const uint64_t* a4, const uint64_t* b4, uint64_t* out6, const uint64_t* a6,
               const uint64_t* b6) {
  mul<Modulus4>(out4, a4, b4);
  sqr<Modulus4>(out4, a4);
  mul<Modulus6>(out6, a6, b6);
  sqr<Modulus6>(out6, a6);
}

void check_in_place(uint64_t* a4, uint64_t* a6) {
  mul4<Modulus4>(a4, a4, a4);
  sqr4<Modulus4>(a4, a4);
  mul6<Modulus6>(a6, a6, a6);
  sqr6<Modulus6>(a6, a6);
}

void check_lazy(uint64_t* out, const uint64_t* x, const uint64_t* y) {
  uint64_t wide[12];
  mul_wide6(wide, x, y);
  uint64_t low[6];
  reduce_low6<Modulus6>(low, wide);
  uint64_t sum[6];
  sum_of_two_products6<Modulus6>(sum, x, y);
  for (int i = 0; i < 6; ++i) out[i] = low[i] ^ sum[i] ^ wide[6 + i];
}

void check_locals(uint64_t* out) {
  uint64_t a[6] = {1, 2, 3, 4, 5, 6}, b[6] = {6, 5, 4, 3, 2, 1}, r[6];
  uint64_t x[12] = {}, y[12] = {}, wide[12];
  mul6<Modulus6>(r, a, b);
  sqr6<Modulus6>(a, r);
  sum_of_two_products6<Modulus6>(b, x, y);
  mul_wide6(wide, a, b);
  reduce_low6<Modulus6>(r, wide);
  for (int i = 0; i < 6; ++i) out[i] = r[i];
}
#else
using namespace zuro::mont::x86_addsub;

void check_addsub(uint64_t* a, const uint64_t* b) {
  add6<Modulus6>(a, b);
  sub6<Modulus6>(a, b);
  double6<Modulus6>(a);
}

void check_locals(uint64_t* out) {
  uint64_t a[6] = {1, 2, 3, 4, 5, 6}, b[6] = {6, 5, 4, 3, 2, 1};
  add6<Modulus6>(a, b);
  sub6<Modulus6>(b, a);
  double6<Modulus6>(b);
  for (int i = 0; i < 6; ++i) out[i] = a[i] ^ b[i];
}
#endif
