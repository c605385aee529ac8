// Montgomery arithmetic on 384-bit values (R = 2^384) for an odd modulus p below 2^383 with
// ninv = -p^-1 mod 2^64, in constant time. Results go through the first pointer; a result may
// share storage with any operand (fp384_mul_wide: only with b).
#pragma once

#include <cstdint>

namespace zuro::gpu {

// a * b * 2^-384 mod p, below p. Needs a * b < p * 2^384: both operands below p, or a any
// 384-bit value and b below p.
void fp384_mont_mul(uint64_t ret[6], const uint64_t a[6], const uint64_t b[6], const uint64_t p[6], uint64_t ninv);

// a^2 * 2^-384 mod p, below p; a below p.
void fp384_mont_square(uint64_t ret[6], const uint64_t a[6], const uint64_t p[6], uint64_t ninv);

// ret = t * 2^-384 (mod p) for a 768-bit t: below p when the upper half of t is below p,
// below 2^384 in every case. ret may be the lower half of t.
void fp384_mont_reduce(uint64_t ret[6], const uint64_t t[12], const uint64_t p[6], uint64_t ninv);

// The canonical value a * 2^-384 mod p of a Montgomery-form a.
void fp384_from_mont(uint64_t ret[6], const uint64_t a[6], const uint64_t p[6], uint64_t ninv);

// The plain 768-bit product a * b.
void fp384_mul_wide(uint64_t ret[12], const uint64_t a[6], const uint64_t b[6]);

// The plain 768-bit square a^2.
void fp384_square_wide(uint64_t ret[12], const uint64_t a[6]);

// a^(2^count) * b in Montgomery form: count squarings, then one product with b; count >= 1.
void fp384_square_n_mul(uint64_t ret[6], const uint64_t a[6], uint32_t count, const uint64_t p[6], uint64_t ninv,
                        const uint64_t b[6]);

// The same with squarings that skip the final subtraction (values stay below 2p, which needs
// p below 2^382); the closing product is fully reduced.
void fp384_square_n_mul_lazy(uint64_t ret[6], const uint64_t a[6], uint32_t count, const uint64_t p[6], uint64_t ninv,
                             const uint64_t b[6]);

// fp384_sign_parity of the canonical value of a Montgomery-form a.
uint32_t fp384_sign_parity_mont(const uint64_t a[6], const uint64_t p[6], uint64_t ninv);

}  // namespace zuro::gpu
