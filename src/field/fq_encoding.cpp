#include "field/fq_encoding.h"

#include <algorithm>
#include <array>

#include "base/le_bytes.h"
#include "field/field_error.h"

namespace zuro {

namespace {
Uint384 uint_from_bytes(const std::array<uint8_t, kFqByteSize>& bytes) {
  Uint384 v{};
  for (std::size_t i = 0; i < 6; ++i) v[i] = load_u64_le(bytes.data() + 8 * i);
  return v;
}

// Reads one 48-byte element; too few bytes take nothing.
Result<std::array<uint8_t, kFqByteSize>, SerializationError> read_element_bytes(ByteCursor& cursor) {
  std::array<uint8_t, kFqByteSize> bytes;
  auto read = cursor.read_exact(bytes);
  if (!read) return Err{serialization_error_from_io(std::move(read).error())};
  return bytes;
}
}  // namespace

Result<Fq, IoError> fq_from_uint_checked(const Uint384& v) {
  auto a = mont::from_uint<FqConfig>(v);
  if (!a) return Err{field_error_to_io_error(FieldError::invalid_element())};
  return *a;
}

Result<void, IoError> write_fq(const Fq& a, std::span<uint8_t> area) {
  const Uint384 v = fq_to_uint(a);
  std::size_t pos = 0;
  for (uint64_t limb : v.limbs) {
    uint8_t bytes[8];
    store_u64_le(limb, bytes);
    const std::size_t n = std::min<std::size_t>(8, area.size() - pos);
    std::copy_n(bytes, n, area.begin() + static_cast<std::ptrdiff_t>(pos));
    pos += n;
    if (n < 8) return Err{io_error_write_zero()};
  }
  return {};
}

Result<Fq, SerializationError> read_fq(ByteCursor& cursor) {
  auto bytes = read_element_bytes(cursor);
  if (!bytes) return Err{std::move(bytes).error()};
  if (bytes.value()[47] & kLargerYBit) return Err{SerializationError::unexpected_flags()};
  auto a = fq_from_uint_checked(uint_from_bytes(bytes.value()));
  if (!a) return Err{serialization_error_from_io(std::move(a).error())};
  return a.value();
}

Result<std::pair<Fq, PointFlags>, SerializationError> read_fq_with_flags(ByteCursor& cursor) {
  auto bytes = read_element_bytes(cursor);
  if (!bytes) return Err{std::move(bytes).error()};
  auto& b = bytes.value();
  const auto flags = point_flags_from_bits(b[47]);
  if (!flags) return Err{SerializationError::unexpected_flags()};
  b[47] &= static_cast<uint8_t>(~point_flags_to_bits(*flags));
  auto a = fq_from_uint_checked(uint_from_bytes(b));
  if (!a) return Err{serialization_error_from_io(std::move(a).error())};
  return std::pair{a.value(), *flags};
}

}  // namespace zuro
