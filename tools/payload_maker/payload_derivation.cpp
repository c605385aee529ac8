#include "payload_maker/payload_derivation.h"

#include <algorithm>
#include <array>
#include <vector>

#include "curve/edwards_encoding.h"
#include "curve/edwards_recovery.h"
#include "field/fr_encoding.h"
#include "field/sha256.h"

namespace zuro::payload_maker {

namespace {

void store_u32(uint8_t* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(v >> (8 * i));
}

// value = value * base + digit over 256 bits; false on overflow.
bool mul_add(Uint256& value, uint64_t base, uint64_t digit) {
  unsigned __int128 carry = digit;
  for (uint64_t& limb : value.limbs) {
    const unsigned __int128 t = static_cast<unsigned __int128>(limb) * base + carry;
    limb = static_cast<uint64_t>(t);
    carry = t >> 64;
  }
  return carry == 0;
}

int digit_value(char c, uint64_t base) {
  int v = -1;
  if (c >= '0' && c <= '9') v = c - '0';
  if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
  return v >= 0 && static_cast<uint64_t>(v) < base ? v : -1;
}

}  // namespace

Fr field_element_from_seed(std::string_view text) {
  return fr_from_bytes_le_mod_order(sha256(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size())));
}

std::optional<Fr> parse_field_element(std::string_view text) {
  uint64_t base = 10;
  if (text.starts_with("0x") || text.starts_with("0X")) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return std::nullopt;
  Uint256 value{};
  for (char c : text) {
    const int digit = digit_value(c, base);
    if (digit < 0 || !mul_add(value, base, static_cast<uint64_t>(digit))) return std::nullopt;
  }
  return fr_from_uint(value);
}

EdwardsProjective address_from_seed(std::string_view text) {
  Fr x = field_element_from_seed(text);
  for (;;) {
    if (auto point = edwards_point_from_x_coordinate(x)) return point.value();
    fr_add_assign(x, kFrOne);
  }
}

std::string payload_hex(uint32_t epoch_number, const Fr& block_hash, uint32_t degree,
                        const EdwardsProjective& address) {
  std::array<uint8_t, 72> bytes{};
  store_u32(bytes.data(), epoch_number);
  const std::vector<uint8_t> hash = fr_to_bytes_le(block_hash);
  std::copy(hash.begin(), hash.end(), bytes.begin() + 4);
  store_u32(bytes.data() + 36, degree);
  const std::vector<uint8_t> x = edwards_x_to_bytes(address);
  std::copy(x.begin(), x.end(), bytes.begin() + 40);
  return hex_lower(bytes);
}

}  // namespace zuro::payload_maker
