// The device work of a batch and its host end. A batch of n nonces uses the slot's scratch as
// four consecutive regions: the seeds (32·n bytes), the polynomials (16384 fr_t per nonce),
// the MSM digits (23 windows × 16384 u16 per nonce, window-major) and the window sums (23
// xyzz_t per nonce). The regions are laid out for the batch's own n, so any n up to the
// slot's capacity fits.
#pragma once

#include <cstdint>

#include "gpu/backend/cuda_stream.h"
#include "gpu/kernels/fr_t.h"
#include "gpu/kernels/point_types.h"

namespace zuro::gpu {

inline constexpr uint64_t kSeedBytes = 32;
inline constexpr uint64_t kPolynomialBytesPerNonce = 0x80000;  // 16384 fr_t
inline constexpr uint64_t kDigitBytesPerNonce = 0xB8000;       // 23 × 16384 u16
inline constexpr uint64_t kWindowSumBytesPerNonce = 0x1140;    // 23 xyzz_t
inline constexpr uint64_t kCommitmentBytes = 144;              // X, Y, Z of a G1Projective

// Byte offsets of the regions for a batch of n nonces.
inline constexpr uint64_t polynomial_offset(uint64_t n) { return kSeedBytes * n; }
inline constexpr uint64_t digits_offset(uint64_t n) { return (kSeedBytes + kPolynomialBytesPerNonce) * n; }
inline constexpr uint64_t window_sums_offset(uint64_t n) {
  return (kSeedBytes + kPolynomialBytesPerNonce + kDigitBytesPerNonce) * n;
}

// The answer of a batch that finds no slot to wait for: no gpu_init has completed (or it
// built no slot), so none will ever be queued.
inline constexpr int32_t kNoSlotCode = 3;  // cudaErrorInitializationError
inline constexpr const char* kNoSlotText = "gpu_prove_batch: no GPU slot, gpu_init has not completed with a slot";

// The answer of a batch of n >= 1 nonces on slots built for 0 nonces: nothing fits.
inline constexpr int32_t kEmptySlotCode = 1;  // cudaErrorInvalidValue

// Queues the forward transform of the n polynomials at d_polynomial (fourteen stages and the
// bit-reversal) and their product with the epoch evaluations, leaving canonical scalars.
// A failing launch raises cuda_error.
void launch_fft_mul(const CudaStream& stream, uint64_t n, fr_t* d_polynomial, const fr_t* d_mem_fft_roots,
                    const fr_t* d_mem_msm_epoch);

// Queues the digits and window sums of the n nonces, copies the sums to h_scratch, waits for
// the stream and folds each nonce's sums into out_points[p] (n G1Projective records). The
// window sums lie right after the digits. Any failing call raises cuda_error.
void launch_msm_and_fold(const CudaStream& stream, uint8_t* h_scratch, uint16_t* d_digits, uint64_t n, void* out_points,
                         const affine_t* d_mem_msm_bases, const fr_t* d_polynomial);

}  // namespace zuro::gpu
