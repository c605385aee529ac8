#include "field/fr.h"

namespace zuro {

namespace {
consteval Uint256 two_adic_odd_part() {
  Uint256 t = kFrTMinusOneDivTwo;
  bigint_shl1(t);
  t[0] |= 1;
  return t;
}
}  // namespace

// The published root of unity must be 22^t.
static_assert(mont::pow(kFrMultiplicativeGenerator, std::span<const uint64_t>(two_adic_odd_part().limbs)) ==
              kFrTwoAdicRoot);

std::optional<Fr> fr_inverse(const Fr& a) { return mont::inverse(a); }

Fr fr_from_bytes_le_mod_order(std::span<const uint8_t> bytes) {
  const std::size_t len = bytes.size();
  const std::size_t top = len < 31 ? len : 31;
  // The top (at most 31) bytes are below 2^248 < r, so they convert without reduction.
  Uint256 start{};
  for (std::size_t k = 0; k < top; ++k) start[k / 8] |= static_cast<uint64_t>(bytes[len - top + k]) << (8 * (k % 8));
  Fr acc = *fr_from_uint(start);
  const Fr w = fr_from_u64(256);
  for (std::size_t i = len - top; i-- > 0;) {
    fr_mul_in_place(acc, w);
    if (bytes[i] != 0) fr_add_assign(acc, fr_from_u64(bytes[i]));
  }
  return acc;
}

}  // namespace zuro
