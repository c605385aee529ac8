#include "field/fr_random.h"

namespace zuro {

std::vector<Fr> random_fr_vec(std::size_t count, RandomSource& source) {
  std::vector<Fr> out;
  out.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    Uint256 x;
    do {
      for (auto& limb : x.limbs) limb = source.next_u64();
      x[3] &= 0x1fffffffffffffff;  // r has 253 bits
    } while (!bigint_less(x, kFrModulus));
    out.push_back(Fr{x.limbs});
  }
  return out;
}

}  // namespace zuro
