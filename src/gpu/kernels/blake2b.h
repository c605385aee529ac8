// BLAKE2b-512 (RFC 7693) of a message that fits one 128-byte block, unkeyed: what the
// coefficient hashing needs, written once for the device and the CPU.
#pragma once

#include "gpu/kernels/device_compat.h"

#ifdef __CUDACC__
#define ZURO_BLAKE2B_UNROLL _Pragma("unroll")
#else
#define ZURO_BLAKE2B_UNROLL _Pragma("GCC unroll 16")
#endif

namespace algorithms {

ZURO_CONSTANT uint64_t blake2b_IV[8] = {0x6a09e667f3bcc908, 0xbb67ae8584caa73b, 0x3c6ef372fe94f82b, 0xa54ff53a5f1d36f1,
                                        0x510e527fade682d1, 0x9b05688c2b3e6c1f, 0x1f83d9abfb41bd6b, 0x5be0cd19137e2179};

// The ten rows of the message schedule, then rows 0 and 1 again: row i serves round i.
ZURO_CONSTANT uint8_t blake2b_sigma[12][16] = {
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, {14, 10, 4, 8, 9, 15, 13, 6, 1, 12, 0, 2, 11, 7, 5, 3},
    {11, 8, 12, 0, 5, 2, 15, 13, 10, 14, 3, 6, 7, 1, 9, 4}, {7, 9, 3, 1, 13, 12, 11, 14, 2, 6, 5, 10, 4, 0, 15, 8},
    {9, 0, 5, 7, 2, 4, 10, 15, 14, 1, 11, 12, 6, 8, 3, 13}, {2, 12, 6, 10, 0, 11, 8, 3, 4, 13, 7, 5, 15, 14, 1, 9},
    {12, 5, 1, 15, 14, 13, 4, 10, 0, 7, 6, 3, 9, 2, 8, 11}, {13, 11, 7, 14, 12, 1, 3, 9, 5, 0, 15, 4, 8, 6, 2, 10},
    {6, 15, 14, 9, 11, 3, 0, 8, 12, 2, 13, 7, 1, 4, 10, 5}, {10, 2, 8, 4, 7, 6, 1, 5, 15, 11, 9, 14, 3, 12, 13, 0},
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, {14, 10, 4, 8, 9, 15, 13, 6, 1, 12, 0, 2, 11, 7, 5, 3},
};

__device__ __forceinline__ uint64_t blake2b_rotr(uint64_t x, unsigned n) { return (x >> n) | (x << (64 - n)); }

__device__ __forceinline__ void blake2b_mix(uint64_t (&v)[16], int a, int b, int c, int d, uint64_t x, uint64_t y) {
  v[a] = v[a] + v[b] + x;
  v[d] = blake2b_rotr(v[d] ^ v[a], 32);
  v[c] = v[c] + v[d];
  v[b] = blake2b_rotr(v[b] ^ v[c], 24);
  v[a] = v[a] + v[b] + y;
  v[d] = blake2b_rotr(v[d] ^ v[a], 16);
  v[c] = v[c] + v[d];
  v[b] = blake2b_rotr(v[b] ^ v[c], 63);
}

// The digest, as eight little-endian words, of a message of `length` bytes (at most 128)
// given as the block's sixteen little-endian words, zero beyond the message.
__device__ __forceinline__ void blake2b_512_single_block(const uint64_t (&m)[16], uint32_t length, uint64_t (&h)[8]) {
  uint64_t v[16];
  ZURO_BLAKE2B_UNROLL
  for (int i = 0; i < 8; ++i) {
    h[i] = blake2b_IV[i];
    v[i + 8] = blake2b_IV[i];
  }
  // Parameter block: digest length 64, no key, fanout 1, depth 1.
  h[0] ^= 0x01010040;
  ZURO_BLAKE2B_UNROLL
  for (int i = 0; i < 8; ++i) v[i] = h[i];
  v[12] ^= length;  // byte counter, low word; the high word stays zero
  v[14] = ~v[14];   // final block

  ZURO_BLAKE2B_UNROLL
  for (int round = 0; round < 12; ++round) {
    const uint8_t* s = blake2b_sigma[round];
    blake2b_mix(v, 0, 4, 8, 12, m[s[0]], m[s[1]]);
    blake2b_mix(v, 1, 5, 9, 13, m[s[2]], m[s[3]]);
    blake2b_mix(v, 2, 6, 10, 14, m[s[4]], m[s[5]]);
    blake2b_mix(v, 3, 7, 11, 15, m[s[6]], m[s[7]]);
    blake2b_mix(v, 0, 5, 10, 15, m[s[8]], m[s[9]]);
    blake2b_mix(v, 1, 6, 11, 12, m[s[10]], m[s[11]]);
    blake2b_mix(v, 2, 7, 8, 13, m[s[12]], m[s[13]]);
    blake2b_mix(v, 3, 4, 9, 14, m[s[14]], m[s[15]]);
  }
  ZURO_BLAKE2B_UNROLL
  for (int i = 0; i < 8; ++i) h[i] ^= v[i] ^ v[i + 8];
}

// The same for a message given as bytes (at most 128), digest as 64 bytes.
__device__ inline void blake2b_512_single_block(const uint8_t* message, uint32_t length, uint8_t (&digest)[64]) {
  uint64_t m[16] = {};
  for (uint32_t i = 0; i < length; ++i) m[i / 8] |= uint64_t{message[i]} << (8 * (i % 8));
  uint64_t h[8];
  blake2b_512_single_block(m, length, h);
  for (int i = 0; i < 64; ++i) digest[i] = static_cast<uint8_t>(h[i / 8] >> (8 * (i % 8)));
}

}  // namespace algorithms
