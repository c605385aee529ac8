#include "gpu/kernels/scalar_kernels.h"

#include "gpu/kernels/blake2b.h"
#include "gpu/kernels/digest_reduction.h"
#include "gpu/kernels/fft_derange_swap_dict.h"

namespace {

constexpr uint32_t kPolynomialSize = 16384;
constexpr uint32_t kHashedCoefficients = 8192;

__device__ __forceinline__ uint32_t global_thread_index() { return blockIdx.x * blockDim.x + threadIdx.x; }

}  // namespace

__global__ void hash_to_coefficients(fr_t* poly, const uint8_t* seeds, uint64_t count) {
  const uint32_t t = global_thread_index();
  if (uint64_t{t} >= count) return;
  const uint32_t k = t & (kHashedCoefficients - 1);
  const uint32_t p = t >> 13;

  // The 36-byte message seed ‖ k (u32 LE), zero-padded to one block.
  uint64_t m[16] = {};
  const uint8_t* seed = seeds + std::size_t{32} * p;
  for (int i = 0; i < 32; ++i) m[i / 8] |= uint64_t{seed[i]} << (8 * (i % 8));
  m[4] = k;
  uint64_t h[8];
  algorithms::blake2b_512_single_block(m, 36, h);

  poly[std::size_t{kPolynomialSize} * p + k] = digest_to_fr(h);
}
ZURO_CPU_KERNEL(hash_to_coefficients, per_thread);

__global__ void fft_io_helper_step(fr_t* poly, const fr_t* roots, uint64_t s, uint64_t count) {
  const uint32_t t = global_thread_index();
  if (uint64_t{t} >= count) return;
  const uint32_t m = kPolynomialSize / static_cast<uint32_t>(s);
  const uint32_t half = m / 2;
  const uint32_t k = t & (kHashedCoefficients - 1);
  const uint32_t q = k / half;
  const uint32_t j = k % half;
  const std::size_t i = std::size_t{kPolynomialSize} * (t >> 13) + std::size_t{q} * m + j;

  const fr_t a = poly[i];
  const fr_t b = poly[i + half];
  poly[i] = a + b;
  poly[i + half] = (a - b) * roots[std::size_t{j} * s];
}
ZURO_CPU_KERNEL(fft_io_helper_step, per_thread);

__global__ void fft_derange_helper(fr_t* poly, uint64_t count) {
  const uint32_t t = global_thread_index();
  if (uint64_t{t} >= count) return;
  const uint32_t p = t / static_cast<uint32_t>(fft_derange_detail::kSwapCount);
  const uint32_t e = t % static_cast<uint32_t>(fft_derange_detail::kSwapCount);
  const fft_swap_pair pair = fft_derange_helper_swap_dict[e];
  fr_t* values = poly + std::size_t{kPolynomialSize} * p;
  const fr_t x = values[pair.a];
  values[pair.a] = values[pair.b];
  values[pair.b] = x;
}
ZURO_CPU_KERNEL(fft_derange_helper, per_thread);

__global__ void fr_mul_assign(fr_t* a, const fr_t* b, uint64_t count) {
  const uint32_t t = global_thread_index();
  if (uint64_t{t} >= count) return;
  a[t] = (a[t] * b[t & (kPolynomialSize - 1)]).from_mont();
}
ZURO_CPU_KERNEL(fr_mul_assign, per_thread);
