// The FFT roots the GPU backend is given: w^0 .. w^8191 for the generator w of the
// 16384-point domain (the two-adic root squared down from order 2^47), in device form.
#pragma once

#include <vector>

#include "field/fr.h"
#include "gpu/kernels/fr_t.h"

namespace zuro::bench {

inline std::vector<fr_t> product_domain_roots() {
  Fr w = kFrTwoAdicRoot;
  for (uint32_t i = 14; i < kFrTwoAdicity; ++i) fr_square_in_place(w);
  std::vector<fr_t> roots(8192);
  Fr power = kFrOne;
  for (fr_t& root : roots) {
    root = fr_t::from_host(power);
    fr_mul_in_place(power, w);
  }
  return roots;
}

}  // namespace zuro::bench
