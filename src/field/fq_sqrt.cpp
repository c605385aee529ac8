#include "field/fq_sqrt.h"

namespace zuro {

std::optional<Fq> fq_sqrt(const Fq& a) { return FqTableSqrt::sqrt(a); }

}  // namespace zuro
