#include "curve/g2_encoding.h"

#include <utility>

#include "curve/g2_subgroup.h"
#include "curve/larger_root.h"
#include "field/fq2_sqrt.h"
#include "field/fq_encoding.h"
#include "field/point_flags.h"

namespace zuro {

namespace {

Result<G2Affine, SerializationError> read_compressed(ByteCursor& cursor) {
  auto c0 = read_fq(cursor);
  if (!c0) return Err{std::move(c0).error()};
  auto c1 = read_fq_with_flags(cursor);
  if (!c1) return Err{std::move(c1).error()};
  const auto [c1_value, flags] = c1.value();
  // As for G1, x is not looked at when the point is at infinity.
  if (flags == PointFlags::Infinity) return G2Affine{};

  const Fq2 x{c0.value(), c1_value};
  Fq2 t = fq2_square(x);
  fq2_mul_assign(t, x);
  fq2_add_assign(t, G2_COEFF_B);
  auto s = fq2_sqrt(t);
  if (!s) return Err{SerializationError::invalid_data()};
  const Fq2 neg_s = fq2_neg(*s);
  const bool want_larger = flags == PointFlags::LargerY;
  const Fq2 y = want_larger == fq2_is_larger_root(*s) ? *s : neg_s;
  return G2Affine{x, y, false};
}

Result<G2Affine, SerializationError> read_uncompressed(ByteCursor& cursor) {
  Fq plain[3];
  for (Fq& element : plain) {
    auto e = read_fq(cursor);
    if (!e) return Err{std::move(e).error()};
    element = e.value();
  }
  auto y_c1 = read_fq_with_flags(cursor);
  if (!y_c1) return Err{std::move(y_c1).error()};
  const auto [y_c1_value, flags] = y_c1.value();
  return G2Affine{Fq2{plain[0], plain[1]}, Fq2{plain[2], y_c1_value}, flags == PointFlags::Infinity};
}

}  // namespace

Result<G2Affine, SerializationError> read_g2_affine(ByteCursor& cursor, Compress compress, Validate validate) {
  auto p = compress == Compress::Yes ? read_compressed(cursor) : read_uncompressed(cursor);
  if (!p || validate == Validate::No) return p;
  auto checked = g2_affine_check(p.value());
  if (!checked) return Err{std::move(checked).error()};
  return p;
}

Result<G2Affine, SerializationError> read_g2_affine_unchecked(ByteCursor& cursor) {
  return read_g2_affine(cursor, Compress::No, Validate::No);
}

}  // namespace zuro
