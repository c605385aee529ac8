// Conversions between the host `Fr` and the device `fr_t` (the same bytes) for kernel tests.
#pragma once

#include <vector>

#include "field/fr.h"
#include "gpu/kernels/fr_t.h"

namespace zuro::testing {

inline fr_t to_device(const Fr& a) { return fr_t::from_host(a); }
inline Fr to_host(const fr_t& a) { return fr_t::to_host(a); }

inline std::vector<fr_t> to_device(const std::vector<Fr>& v) {
  std::vector<fr_t> out;
  out.reserve(v.size());
  for (const Fr& a : v) out.push_back(to_device(a));
  return out;
}

inline std::vector<Fr> to_host(const std::vector<fr_t>& v) {
  std::vector<Fr> out;
  out.reserve(v.size());
  for (const fr_t& a : v) out.push_back(to_host(a));
  return out;
}

// A byte pattern no kernel writes: shows which elements a launch left alone.
inline fr_t untouched_marker() {
  fr_t a;
  for (auto& limb : a.val) limb = 0xa5a5a5a5;
  return a;
}

}  // namespace zuro::testing
