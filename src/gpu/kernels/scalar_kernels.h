// The kernels that turn a batch's nonce seeds into MSM scalars, working in place on the
// batch's polynomials: 16384 `fr_t` per nonce, nonce after nonce. Each thread numbers itself
// t = blockIdx.x·blockDim.x + threadIdx.x (32 bits) and returns at once when t >= count.
#pragma once

#include "gpu/kernels/device_compat.h"
#include "gpu/kernels/fr_t.h"

// Coefficient t & 8191 of polynomial t >> 13: BLAKE2b-512 of the polynomial's 32-byte seed
// followed by the coefficient's index (u32 LE), reduced mod r, in Montgomery form.
// Coefficients 8192..16383 are not written. count = 8192·nonces.
__global__ void hash_to_coefficients(fr_t* poly, const uint8_t* seeds, uint64_t count);

// One decimation-in-frequency stage of the 16384-point forward transform, for s = 1, 2, 4,
// ..., 8192 in turn; roots[k] = w^k for k < 8192. After the fourteen stages element i holds
// the value at w^rev14(i). count = 8192·nonces (one thread per butterfly).
__global__ void fft_io_helper_step(fr_t* poly, const fr_t* roots, uint64_t s, uint64_t count);

// The bit-reversal that puts the transform's values in natural order. count = 8128·nonces.
__global__ void fft_derange_helper(fr_t* poly, uint64_t count);

// a[t] = a[t]·b[t & 16383] as a canonical value (Montgomery form left). count = 16384·nonces.
__global__ void fr_mul_assign(fr_t* a, const fr_t* b, uint64_t count);
