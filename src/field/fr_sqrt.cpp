#include "field/fr_sqrt.h"

namespace zuro {

std::optional<Fr> fr_sqrt(const Fr& a) { return FrTableSqrt::sqrt(a); }

}  // namespace zuro
