// Two-component values c0 + c1 * u with u^2 = -1 over an odd modulus p below 2^383 (twelve
// words: c0 then c1), in constant time. Wide pairs are two 768-bit values (24 words). The
// results may share storage with the operands, except for fp384x2_mul_wide and
// fp384x2_square_wide, whose result storage must be apart from them.
#pragma once

#include <cstdint>

namespace zuro::gpu {

void fp384x2_add_mod(uint64_t ret[12], const uint64_t a[12], const uint64_t b[12], const uint64_t p[6]);
void fp384x2_sub_mod(uint64_t ret[12], const uint64_t a[12], const uint64_t b[12], const uint64_t p[6]);
void fp384x2_triple(uint64_t ret[12], const uint64_t a[12], const uint64_t p[6]);
void fp384x2_times_8(uint64_t ret[12], const uint64_t a[12], const uint64_t p[6]);

// The Montgomery product a * b (both components below p).
void fp384x2_mont_mul(uint64_t ret[12], const uint64_t a[12], const uint64_t b[12], const uint64_t p[6], uint64_t ninv);

// The Montgomery square a^2.
void fp384x2_mont_square(uint64_t ret[12], const uint64_t a[12], const uint64_t p[6], uint64_t ninv);

// The same square with unreduced sums, for p below 2^382: components below 2^384 and
// congruent to those of the square, not always below p.
void fp384x2_mont_square_lazy(uint64_t ret[12], const uint64_t a[12], const uint64_t p[6], uint64_t ninv);

// The unreduced wide components (t0 - t1, s - t0 - t1) of a * b, differences modulo
// p * 2^384; the plain sums a0 + a1 and b0 + b1 must stay below 2^384.
void fp384x2_mul_wide(uint64_t ret[24], const uint64_t a[12], const uint64_t b[12], const uint64_t p[6]);

// The unreduced wide components ((a0 + a1) * ((a0 - a1) mod p), 2 * a0 * a1) of a^2.
void fp384x2_square_wide(uint64_t ret[24], const uint64_t a[12], const uint64_t p[6]);

// a * (1 + u) = ((a0 - a1) mod p, (a0 + a1) mod p).
void fp384x2_mul_by_1_plus_u(uint64_t ret[12], const uint64_t a[12], const uint64_t p[6]);

// Bit 0: parity of a0, or of a1 when a0 = 0; bit 1: sign of a1 (above (p - 1) / 2), or of
// a0 when a1 = 0. Canonical components.
uint32_t fp384x2_sign_parity(const uint64_t a[12], const uint64_t p[6]);

// The same code for Montgomery-form components.
uint32_t fp384x2_sign_parity_mont(const uint64_t a[12], const uint64_t p[6], uint64_t ninv);

}  // namespace zuro::gpu
