#include "curve/g1_encoding.h"

#include <utility>

#include "curve/g1_from_x.h"
#include "curve/g1_subgroup.h"
#include "curve/larger_root.h"
#include "field/fq_encoding.h"
#include "field/point_flags.h"

namespace zuro {

std::array<uint8_t, kG1CompressedSize> write_g1_compressed(const G1Affine& p) {
  std::array<uint8_t, kG1CompressedSize> out{};
  if (p.infinity) {
    out[47] = point_flags_to_bits(PointFlags::Infinity);
    return out;
  }
  write_fq(p.x, out).value();
  if (fq_is_larger_root(p.y)) out[47] |= point_flags_to_bits(PointFlags::LargerY);
  return out;
}

std::array<uint8_t, kG1UncompressedSize> write_g1_uncompressed(const G1Affine& p) {
  std::array<uint8_t, kG1UncompressedSize> out{};
  write_fq(p.x, std::span(out).first<kFqByteSize>()).value();
  write_fq(p.y, std::span(out).last<kFqByteSize>()).value();
  if (p.infinity) out[95] |= point_flags_to_bits(PointFlags::Infinity);
  return out;
}

namespace {

Result<G1Affine, SerializationError> read_compressed(ByteCursor& cursor) {
  auto x = read_fq_with_flags(cursor);
  if (!x) return Err{std::move(x).error()};
  const auto [x_value, flags] = x.value();
  // The value read for x is deliberately ignored at infinity: existing encoders and
  // callers rely on any x below q being accepted here.
  if (flags == PointFlags::Infinity) return G1Affine{};
  auto p = g1_affine_from_x_coordinate(x_value, flags == PointFlags::LargerY);
  if (!p) return Err{SerializationError::invalid_data()};
  return *p;
}

Result<G1Affine, SerializationError> read_uncompressed(ByteCursor& cursor) {
  auto x = read_fq(cursor);
  if (!x) return Err{std::move(x).error()};
  auto y = read_fq_with_flags(cursor);
  if (!y) return Err{std::move(y).error()};
  // LargerY carries no meaning when y is present; the coordinates stay as read even for
  // the point at infinity.
  const auto [y_value, flags] = y.value();
  return G1Affine{x.value(), y_value, flags == PointFlags::Infinity};
}

}  // namespace

Result<G1Affine, SerializationError> read_g1_affine(ByteCursor& cursor, Compress compress, Validate validate) {
  auto p = compress == Compress::Yes ? read_compressed(cursor) : read_uncompressed(cursor);
  if (!p || validate == Validate::No) return p;
  auto checked = g1_affine_check(p.value());
  if (!checked) return Err{std::move(checked).error()};
  return p;
}

}  // namespace zuro
