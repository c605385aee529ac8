// The scalar part of a batch on the CPU layer, launched with the batch pipeline's grids and
// 256 threads per block: coefficient hashing, fourteen FFT stages, the bit-reversal and the
// product with the epoch evaluations. `poly` holds 16384 zeroed elements per nonce.
#pragma once

#include <cstdint>

#include "gpu/kernels/launch_on_cpu.h"
#include "gpu/kernels/scalar_kernels.h"

namespace zuro::testing {

// Grid sizes as the pipeline computes them: 32-bit signed, rounded up.
inline dim3 blocks_for(uint64_t threads) {
  return dim3(static_cast<unsigned>(static_cast<int32_t>((threads + 255) / 256)));
}

inline void run_fft_kernels(fr_t* poly, const fr_t* roots, uint32_t nonces) {
  const uint64_t n = nonces;
  for (uint64_t s = 1; s <= 8192; s *= 2)
    launch_on_cpu(&fft_io_helper_step, dim3(32 * nonces), dim3(256), poly, roots, s, 8192 * n);
  launch_on_cpu(&fft_derange_helper, blocks_for(8128 * n), dim3(256), poly, 8128 * n);
}

inline void run_scalar_chain(fr_t* poly, const uint8_t* seeds, const fr_t* roots, const fr_t* epoch, uint32_t nonces) {
  const uint64_t n = nonces;
  launch_on_cpu(&hash_to_coefficients, dim3(32 * nonces), dim3(256), poly, seeds, 8192 * n);
  run_fft_kernels(poly, roots, nonces);
  launch_on_cpu(&fr_mul_assign, dim3(64 * nonces), dim3(256), poly, epoch, 16384 * n);
}

}  // namespace zuro::testing
