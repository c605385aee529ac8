// The final exponentiation of the BLS12-377 pairing.
#pragma once

#include <optional>

#include "field/fq12.h"

namespace zuro {

// f^(3 (q^12 - 1) / r), absent for zero. The addition chain of the hard part yields the cube
// of the usual reduced pairing; pairing values are only compared with each other, and 3 is
// prime to r, so the cube decides the same equalities.
std::optional<Fq12> final_exponentiation(const Fq12& f);

}  // namespace zuro
