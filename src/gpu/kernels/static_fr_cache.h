// static_fr_cache[i] = i·R mod r for i = 0..256: the Montgomery form of every byte value
// and of 256, so a digest is reduced byte by byte with one product and one addition each.
#pragma once

#include "gpu/kernels/bls12_377_constants.h"
#include "gpu/kernels/device_table.h"
#include "gpu/kernels/fr_t.h"

namespace static_fr_cache_detail {

// r again, readable by the host compiler while it evaluates the initialiser below (nvcc keeps
// the constant-memory copy out of host code); the CPU build checks that the two agree.
constexpr uint32_t kModulus[8] = {0x00000001, 0x0a118000, 0xd0000001, 0x59aa76fe,
                                  0x5c37b001, 0x60b44d1e, 0x9a2ca556, 0x12ab655e};

// a + b mod r for a, b below r (r has its top bits clear, so the sum fits eight limbs).
constexpr fr_t add_mod_r(const fr_t& a, const fr_t& b) {
  fr_t sum{}, reduced{};
  uint64_t carry = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    const uint64_t t = uint64_t{a.val[i]} + b.val[i] + carry;
    sum.val[i] = static_cast<uint32_t>(t);
    carry = t >> 32;
  }
  uint64_t borrow = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    const uint64_t t = uint64_t{sum.val[i]} - kModulus[i] - borrow;
    reduced.val[i] = static_cast<uint32_t>(t);
    borrow = (t >> 32) & 1;
  }
  return borrow != 0 ? sum : reduced;
}

constexpr device_table<fr_t, 257> make_static_fr_cache() {
  // R mod r = 2^256 mod r by doubling one 256 times.
  fr_t r_mod{};
  r_mod.val[0] = 1;
  for (int i = 0; i < 256; ++i) r_mod = add_mod_r(r_mod, r_mod);
  device_table<fr_t, 257> table{};
  for (std::size_t i = 1; i < 257; ++i) table.entries[i] = add_mod_r(table.entries[i - 1], r_mod);
  return table;
}

}  // namespace static_fr_cache_detail

ZURO_CONSTANT device_table<fr_t, 257> static_fr_cache = static_fr_cache_detail::make_static_fr_cache();
static_assert(sizeof(static_fr_cache) == 8224);

#ifndef __CUDACC__
namespace static_fr_cache_detail {
constexpr bool same_modulus() {
  for (std::size_t i = 0; i < 8; ++i)
    if (kModulus[i] != device::BLS12_377_r[i]) return false;
  return true;
}
constexpr bool entry_one_is_montgomery_one() {
  for (std::size_t i = 0; i < 8; ++i)
    if (static_fr_cache.entries[1].val[i] != device::BLS12_377_rone[i]) return false;
  return true;
}
static_assert(same_modulus());
static_assert(entry_one_is_montgomery_one());
}  // namespace static_fr_cache_detail
#endif
