#include "field/fr_encoding.h"

#include "base/le_bytes.h"
#include "field/field_error.h"

namespace zuro {

namespace {
void append_limbs(const Fr& a, std::vector<uint8_t>& out) {
  const Uint256 v = fr_to_uint(a);
  for (uint64_t limb : v.limbs) {
    uint8_t bytes[8];
    store_u64_le(limb, bytes);
    out.insert(out.end(), bytes, bytes + 8);
  }
}
}  // namespace

Result<void, SerializationError> write_fr(const Fr& a, std::vector<uint8_t>& writer) {
  writer.reserve(writer.size() + kFrByteSize);
  append_limbs(a, writer);
  return {};
}

std::vector<uint8_t> fr_to_bytes_le(const Fr& a) {
  std::vector<uint8_t> out;
  append_limbs(a, out);
  return out;
}

Result<Fr, IoError> read_fr(ByteCursor& cursor) {
  Uint256 x{};
  for (auto& limb : x.limbs) {
    auto word = cursor.read_u64_le();
    if (!word) return Err{std::move(word).error()};
    limb = word.value();
  }
  return fr_from_uint_checked(x);
}

Result<Fr, IoError> fr_from_uint_checked(const Uint256& x) {
  auto a = fr_from_uint(x);
  if (!a) return Err{field_error_to_io_error(FieldError::invalid_element())};
  return *a;
}

}  // namespace zuro
