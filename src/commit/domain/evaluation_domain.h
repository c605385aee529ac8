// Radix-2 evaluation domains of the scalar field: the multiplicative subgroups of Fr whose
// size is a power of two, with the constants every transform over them needs.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "field/fr.h"

namespace zuro {

// A small immutable value, copied freely. The domain's points are root^i, i = 0 .. size - 1,
// and every evaluation vector of the commitment layer is indexed in that order.
struct EvaluationDomain {
  uint64_t size = 1;  // a power of two, 1 to 2^47
  uint32_t log_size = 0;
  Fr size_as_fr = kFrOne;
  Fr size_inv = kFrOne;
  Fr root = kFrOne;  // primitive size-th root of unity
  Fr root_inv = kFrOne;
  Fr generator_inv = kFrOne;  // inverse of the multiplicative generator 22

  // All seven fields, in declaration order.
  friend bool operator==(const EvaluationDomain&, const EvaluationDomain&) = default;
};

// The smallest domain with at least n points (n = 0 and n = 1 give one point). None when
// that size does not fit in 64 bits or exceeds 2^47, the largest power of two dividing r - 1.
std::optional<EvaluationDomain> new_evaluation_domain(uint64_t n);

// root^0, root^1, ..., root^(size - 1).
std::vector<Fr> domain_elements(const EvaluationDomain& domain);

// point^size - 1: zero exactly at the domain's points.
inline Fr evaluate_vanishing_polynomial(const EvaluationDomain& domain, const Fr& point) {
  Fr v = fr_pow_u64(point, domain.size);
  fr_sub_assign(v, kFrOne);
  return v;
}

}  // namespace zuro
