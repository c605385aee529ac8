#include "curve/edwards_encoding.h"

#include "field/fr_encoding.h"

namespace zuro {

std::vector<uint8_t> edwards_x_to_bytes(const EdwardsProjective& p) { return fr_to_bytes_le(edwards_to_affine(p).x); }

Result<void, SerializationError> write_edwards_x(const EdwardsProjective& p, std::vector<uint8_t>& writer) {
  return write_fr(edwards_to_affine(p).x, writer);
}

}  // namespace zuro
