// Modular addition, subtraction, doubling and halving of 384-bit values for an odd modulus p
// below 2^383, in constant time: every conditional step is a mask built from a carry or a
// borrow. Operands are below p; the result goes through the first pointer and may share
// storage with any operand.
#pragma once

#include <cstdint>

namespace zuro::gpu {

// (a + b) mod p.
void fp384_add_mod(uint64_t ret[6], const uint64_t a[6], const uint64_t b[6], const uint64_t p[6]);

// (a - b) mod p.
void fp384_sub_mod(uint64_t ret[6], const uint64_t a[6], const uint64_t b[6], const uint64_t p[6]);

// a * 2^count mod p; count at least 1.
void fp384_double_n(uint64_t ret[6], const uint64_t a[6], uint32_t count, const uint64_t p[6]);

// a * 2^-count mod p; count at least 1.
void fp384_halve_n(uint64_t ret[6], const uint64_t a[6], uint32_t count, const uint64_t p[6]);

// a / 2 mod p.
void fp384_halve(uint64_t ret[6], const uint64_t a[6], const uint64_t p[6]);

// 3a mod p.
void fp384_triple(uint64_t ret[6], const uint64_t a[6], const uint64_t p[6]);

// 8a mod p.
void fp384_times_8(uint64_t ret[6], const uint64_t a[6], const uint64_t p[6]);

// p - a (0 for a = 0) when flag is non-zero, else a.
void fp384_cond_negate(uint64_t ret[6], const uint64_t a[6], uint64_t flag, const uint64_t p[6]);

// Bit 0: a mod 2; bit 1: set when a > (p - 1) / 2. a canonical.
uint32_t fp384_sign_parity(const uint64_t a[6], const uint64_t p[6]);

}  // namespace zuro::gpu
