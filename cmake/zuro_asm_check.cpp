// Compiled at configure time with the flags of the build: does the inline assembly of
// src/field compile with them? ZURO_ASM_CHECK_ADX checks the multiplication routines,
// ZURO_ASM_CHECK_ADDSUB the additions, each with the other group switched off. Every
// routine is used on the real moduli, directly on pointer arguments and through the field
// code on locals, so that the operands are what the library itself asks for.
#if defined(ZURO_ASM_CHECK_ADX)
#define ZURO_NO_ASM_ADDSUB 1
#elif defined(ZURO_ASM_CHECK_ADDSUB)
#define ZURO_NO_ASM_ADX 1
#else
#error "nothing to check"
#endif

#include <array>
#include <cstdint>

#include "field/fq.h"
#include "field/fr.h"
#include "field/montgomery_wide.h"

namespace {

using zuro::Fq;
using zuro::FqConfig;
using zuro::Fr;
using zuro::FrConfig;
using FqModulus = zuro::mont::StaticModulus<FqConfig>;
using FrModulus = zuro::mont::StaticModulus<FrConfig>;

struct Pair {
  Fq c0, c1;
};

}  // namespace

#if defined(ZURO_ASM_CHECK_ADX)
#ifndef ZURO_FIELD_X86_ADX
#error "no ADX routines for this target"
#endif
namespace routines = zuro::mont::x86_adx;

void check_routines(uint64_t* out4, const uint64_t* a4, const uint64_t* b4, uint64_t* out6, const uint64_t* a6,
                    const uint64_t* b6, uint64_t* wide) {
  routines::mul<FrModulus>(out4, a4, b4);
  routines::sqr<FrModulus>(out4, a4);
  routines::mul<FqModulus>(out6, a6, b6);
  routines::sqr<FqModulus>(out6, a6);
  routines::sum_of_two_products6<FqModulus>(out6, a6, b6);
  routines::mul_wide6(wide, a6, b6);
  routines::reduce_low6<FqModulus>(out6, wide);
}

Pair check_field(const Pair& x, const Pair& y, Fr& s) {
  Pair t{x.c1, x.c0};
  zuro::mont::mul_assign(t.c0, y.c1);
  zuro::mont::square_in_place(t.c1);
  const std::array<Fq, 2> a{t.c0, t.c1}, b{y.c0, x.c1};
  t.c0 = zuro::fq_sum_of_products(a, b);
  const auto w = zuro::mont::mul_wide<FqConfig>(t.c0.limbs, y.c0.limbs);
  t.c1.limbs = zuro::mont::reduce_low<FqConfig>({w[0], w[1], w[2], w[3], w[4], w[5]});
  Fr u = s;
  zuro::mont::mul_assign(u, s);
  zuro::mont::square_in_place(u);
  s = u;
  return t;
}
#else
#ifndef ZURO_FIELD_X86_ADDSUB
#error "no add/sub routines for this target"
#endif
namespace routines = zuro::mont::x86_addsub;

void check_routines(uint64_t* a, const uint64_t* b) {
  routines::add6<FqModulus>(a, b);
  routines::sub6<FqModulus>(a, b);
  routines::double6<FqModulus>(a);
}

Pair check_field(const Pair& x, const Pair& y) {
  Pair t{x.c1, x.c0};
  zuro::mont::add_assign(t.c0, y.c1);
  zuro::mont::sub_assign(t.c1, y.c0);
  zuro::mont::sub_assign(t.c0, t.c1);
  zuro::mont::double_in_place(t.c1);
  return t;
}
#endif
