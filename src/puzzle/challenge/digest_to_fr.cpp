#include "puzzle/challenge/digest_to_fr.h"

#include "base/le_bytes.h"
#include "field/bigint.h"

namespace zuro {

namespace {

// 2^256 mod r as an element.
const Fr k2Pow256 = [] {
  Fr v = fr_from_u64(uint64_t{1} << 32);
  for (int i = 0; i < 3; ++i) v = fr_mul(v, fr_from_u64(uint64_t{1} << 32));
  return fr_mul(v, v);  // (2^128)^2
}();

// A 256-bit value below 2^256 < 16 r, reduced by subtraction.
Fr reduced(Uint256 v) {
  while (!bigint_less(v, kFrModulus)) bigint_sub(v, kFrModulus);
  return *fr_from_uint(v);
}

Uint256 load_half(const uint8_t* bytes) {
  Uint256 v{};
  for (int limb = 0; limb < 4; ++limb) v[limb] = load_u64_le(bytes + 8 * limb);
  return v;
}

}  // namespace

Fr fr_from_digest512_mod_order(const std::array<uint8_t, 64>& digest) {
  Fr value = fr_mul(reduced(load_half(digest.data() + 32)), k2Pow256);
  fr_add_assign(value, reduced(load_half(digest.data())));
  return value;
}

}  // namespace zuro
