// Constant-time inversion modulo an odd p below 2^383: a binary extended GCD of 766 division
// steps for every input, batched 62 at a time on two-word approximations of the operands.
// The pieces it is built from are declared too, so that they can be checked one by one.
#pragma once

#include <cstdint>

namespace zuro::gpu {

// ret = 2^766 * a^-1 (mod p) as a 768-bit value, 0 for a = 0; a below p. `p_left` is p
// shifted left until bit 383 is its top bit. ret must not overlap `p_left`.
void fp384_ct_inverse_wide(uint64_t ret[12], const uint64_t a[6], const uint64_t p[6], const uint64_t p_left[6]);

// The transition matrix of a run of division steps: after s steps from (a, b),
// a_s * 2^s = f0 * a + g0 * b and b_s * 2^s = f1 * a + g1 * b.
struct inverse_matrix {
  int64_t f0, g0, f1, g1;
};

// The two-word approximations of a and b (both below 2^384): word 0 exact, word 1 the 64 bits
// below the top set bit of the larger one (exact when both are below 2^128).
void inverse_approx_steps(uint64_t a_approx[2], uint64_t b_approx[2], const uint64_t a[6], const uint64_t b[6]);

// `count` division steps (at most 62) on the two-word values a and b, in place, from the
// identity matrix; the matrix is written to m.
void inverse_steps(inverse_matrix& m, uint64_t a[2], uint64_t b[2], uint32_t count);

// The same steps in plain C++: what inverse_steps runs on targets without the x86 vector
// form, kept callable everywhere so that both forms can be compared.
void inverse_steps_portable(inverse_matrix& m, uint64_t a[2], uint64_t b[2], uint32_t count);

// a' = (f0 * a + g0 * b) / 2^62 and b' = (f1 * a + g1 * b) / 2^62, made non-negative; a row
// of m is negated with its value.
void inverse_update_ab(uint64_t a_out[6], uint64_t b_out[6], inverse_matrix& m, const uint64_t a[6],
                       const uint64_t b[6]);

// u' = f0 * u + g0 * v and v' = f1 * u + g1 * v, all signed 384-bit.
void inverse_update_384(uint64_t u_out[6], uint64_t v_out[6], const inverse_matrix& m, const uint64_t u[6],
                        const uint64_t v[6]);

// The same with a signed 768-bit v (u' from u and the low 384 bits of v).
void inverse_update_768(uint64_t u_out[6], uint64_t v_out[12], const inverse_matrix& m, const uint64_t u[6],
                        const uint64_t v[12]);

}  // namespace zuro::gpu
