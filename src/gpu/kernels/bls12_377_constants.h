// The moduli and Montgomery constants of the device field types, as 32-bit little-endian
// limbs. The CPU build checks each against the host field code, which derives its own from
// the modulus.
#pragma once

#include "gpu/kernels/device_compat.h"

namespace device {

// r, the order of the BLS12-377 groups (253 bits); R = 2^256.
ZURO_CONSTANT uint32_t BLS12_377_r[8] = {0x00000001, 0x0a118000, 0xd0000001, 0x59aa76fe,
                                         0x5c37b001, 0x60b44d1e, 0x9a2ca556, 0x12ab655e};
ZURO_CONSTANT uint32_t BLS12_377_rRR[8] = {0xb861857b, 0x25d577ba, 0x8860591f, 0xcc2c27b5,
                                           0xe5dc8593, 0xa7cc008f, 0xeff1c939, 0x011fdae7};
ZURO_CONSTANT uint32_t BLS12_377_rone[8] = {0xfffffff3, 0x7d1c7fff, 0x6ffffff2, 0x7257f50f,
                                            0x512c0fee, 0x16d81575, 0x2bbb9a9d, 0x0d4bda32};
ZURO_CONSTANT uint32_t BLS12_377_m0 = 0xffffffff;

// q, the base-field prime (377 bits); R = 2^384.
ZURO_CONSTANT uint32_t BLS12_377_P[12] = {0x00000001, 0x8508c000, 0x30000000, 0x170b5d44, 0xba094800, 0x1ef3622f,
                                          0x00f5138f, 0x1a22d9f3, 0x6ca1493b, 0xc63b05c0, 0x17c510ea, 0x01ae3a46};
ZURO_CONSTANT uint32_t BLS12_377_RR[12] = {0x9400cd22, 0xb786686c, 0xb00431b1, 0x0329fcaa, 0x62d6b46d, 0x22a5f111,
                                           0x827dc3ac, 0xbfdf7d03, 0x41790bf9, 0x837e92f0, 0x1e914b88, 0x006dfccb};
ZURO_CONSTANT uint32_t BLS12_377_one[12] = {0xffffff68, 0x02cdffff, 0x7fffffb1, 0x51409f83, 0x8a7d3ff2, 0x9f7db3a9,
                                            0x6e7c6305, 0x7b4e97b7, 0x803c84e8, 0x4cf495bf, 0xe2fdf49a, 0x008d6661};
ZURO_CONSTANT uint32_t BLS12_377_M0 = 0xffffffff;

}  // namespace device
