#include "curve/counted_point_readers.h"

#include "curve/counted_reader.h"
#include "curve/g1_encoding.h"
#include "curve/g2_encoding.h"

namespace zuro {

namespace {
Result<G1Affine, SerializationError> read_g1_item(ByteCursor& cursor) {
  return read_g1_affine(cursor, Compress::No, Validate::No);
}
Result<G2Affine, SerializationError> read_g2_item(ByteCursor& cursor) {
  return read_g2_affine(cursor, Compress::No, Validate::No);
}
}  // namespace

Result<std::vector<G1Affine>, SerializationError> read_g1_affine_vec(ByteCursor& cursor) {
  return read_counted_vec<std::vector<G1Affine>>(cursor, read_g1_item);
}

Result<std::map<uint64_t, G1Affine>, SerializationError> read_g1_affine_map(ByteCursor& cursor) {
  return read_counted_map<std::map<uint64_t, G1Affine>>(cursor, read_g1_item);
}

Result<std::map<uint64_t, G2Affine>, SerializationError> read_g2_affine_map(ByteCursor& cursor) {
  return read_counted_map<std::map<uint64_t, G2Affine>>(cursor, read_g2_item);
}

}  // namespace zuro
