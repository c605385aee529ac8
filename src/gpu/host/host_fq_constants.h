// The host copies of the base-field constants the host arithmetic works with: the BLS12-377
// base-field prime q, -q^-1 mod 2^64 and R^2 mod q (R = 2^384), the same values as the device
// constants of the kernels and as the field library's.
#pragma once

#include <cstdint>

namespace zuro::gpu {

inline constexpr uint64_t kHostQ[6] = {0x8508c00000000001, 0x170b5d4430000000, 0x1ef3622fba094800,
                                       0x1a22d9f300f5138f, 0xc63b05c06ca1493b, 0x01ae3a4617c510ea};
inline constexpr uint64_t kHostQNinv = 0x8508bfffffffffff;
inline constexpr uint64_t kHostQR2[6] = {0xb786686c9400cd22, 0x0329fcaab00431b1, 0x22a5f11162d6b46d,
                                         0xbfdf7d03827dc3ac, 0x837e92f041790bf9, 0x006dfccb1e914b88};

// -q^-1 mod 2^64 checked here: q * ninv = -1 mod 2^64.
static_assert(kHostQ[0] * kHostQNinv == ~uint64_t{0});

}  // namespace zuro::gpu
