#include "gpu/kernels/msm_kernels.h"

// The scalar is read byte by byte, so the array needs no alignment; its bits above 252 (zero
// for every canonical scalar) fall outside the windows.
__global__ void msm_prepare(const fr_t* scalars, uint16_t* digits, uint64_t count) {
  const uint32_t t = blockIdx.x * blockDim.x + threadIdx.x;
  if (t >= count) return;
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(scalars) + uint64_t{t} * sizeof(fr_t);
  uint32_t words[9];
  for (unsigned w = 0; w < 8; ++w)
    words[w] = uint32_t{bytes[4 * w]} | uint32_t{bytes[4 * w + 1]} << 8 | uint32_t{bytes[4 * w + 2]} << 16 |
               uint32_t{bytes[4 * w + 3]} << 24;
  words[8] = 0;
  for (unsigned j = 0; j < kMsmWindows; ++j) {
    const unsigned bit = j * kMsmWindowBits;
    const uint64_t pair = uint64_t{words[bit / 32 + 1]} << 32 | words[bit / 32];
    digits[j * count + t] = static_cast<uint16_t>((pair >> (bit % 32)) & (kMsmMultiples - 1));
  }
}
ZURO_CPU_KERNEL(msm_prepare, per_thread);
