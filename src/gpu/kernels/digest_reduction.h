// A 64-byte digest, read as a 512-bit little-endian integer D, reduced to D mod r in
// Montgomery form. The device folds the digest in byte by byte; the CPU build reaches the
// same value with three products, since there each product runs on the 64-bit field code
// and the byte-by-byte chain would dominate the coefficient hashing.
#pragma once

#include "gpu/kernels/bls12_377_constants.h"
#include "gpu/kernels/fr_t.h"
#include "gpu/kernels/static_fr_cache.h"

#ifndef __CUDACC__
#include "field/fr.h"
#endif

// Byte i of the digest given as eight little-endian words.
__device__ __forceinline__ uint32_t digest_byte(const uint64_t (&h)[8], int i) {
  return static_cast<uint32_t>(h[i / 8] >> (8 * (i % 8))) & 0xff;
}

// The device's way: bytes 33..63 (below 2^248 < r) times R^2 enter Montgomery form, then the
// bytes 32 down to 0 follow by Horner's rule through the byte table: acc·256 + byte.
__device__ inline fr_t digest_to_fr_bytewise(const uint64_t (&h)[8]) {
  fr_t acc;
  for (int limb = 0; limb < 8; ++limb) {
    uint32_t v = 0;
    for (int j = 0; j < 4; ++j) {
      const int byte = 33 + 4 * limb + j;
      if (byte < 64) v |= digest_byte(h, byte) << (8 * j);
    }
    acc.val[limb] = v;
  }
  acc = fr_t::mul_limbs32(acc, fr_t::from_limbs(device::BLS12_377_rRR));
  for (int byte = 32; byte >= 0; --byte) {
    acc = fr_t::mul_limbs32(acc, static_fr_cache[256]);
    acc = fr_t::add_limbs32(acc, static_fr_cache[digest_byte(h, byte)]);
  }
  return acc;
}

#ifndef __CUDACC__

namespace digest_reduction_detail {

// The 31-byte chunk that starts at byte `first` (fewer at the end), an integer below r.
inline fr_t chunk(const uint64_t (&h)[8], int first) {
  fr_t c{};
  for (int i = 0; i < 31 && first + i < 64; ++i) c.val[i / 4] |= digest_byte(h, first + i) << (8 * (i % 4));
  return c;
}

// R^2·2^(8·shift) mod r: the factor whose Montgomery product with a plain integer x is the
// Montgomery form of x·2^(8·shift). The Montgomery form of 2^(8·shift) times the element
// whose bytes are R^2 (the value R).
constexpr zuro::Fr shifted_rr(uint64_t shift) {
  const zuro::Fr two = zuro::mont::from_uint<zuro::FrConfig>(zuro::Uint256{{2, 0, 0, 0}}).value();
  const zuro::Uint256 exponent{{8 * shift, 0, 0, 0}};
  zuro::Fr f = zuro::mont::pow(two, std::span<const uint64_t>(exponent.limbs));
  zuro::mont::mul_assign(f, zuro::Fr{zuro::mont::kR2<zuro::FrConfig>.limbs});
  return f;
}

constexpr zuro::Fr kChunkFactor[3] = {shifted_rr(0), shifted_rr(31), shifted_rr(62)};

}  // namespace digest_reduction_detail

// The CPU's way: D = C0 + C1·2^248 + C2·2^496 with 31-byte chunks, each below r, so
// D·R = C0·(R^2) + C1·(2^248 R^2) + C2·(2^496 R^2), all times R^-1 by the Montgomery product.
inline fr_t digest_to_fr_chunked(const uint64_t (&h)[8]) {
  using digest_reduction_detail::chunk;
  using digest_reduction_detail::kChunkFactor;
  const auto factor = [](int i) { return fr_t::from_host(kChunkFactor[i]); };
  return chunk(h, 0) * factor(0) + chunk(h, 31) * factor(1) + chunk(h, 62) * factor(2);
}

#endif

__device__ __forceinline__ fr_t digest_to_fr(const uint64_t (&h)[8]) {
#ifdef __CUDACC__
  return digest_to_fr_bytewise(h);
#else
  return digest_to_fr_chunked(h);
#endif
}
