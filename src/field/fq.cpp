#include "field/fq.h"

namespace zuro {

std::optional<Fq> fq_inverse(const Fq& a) { return mont::inverse(a); }

}  // namespace zuro
