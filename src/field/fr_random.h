// Uniformly random scalar-field elements.
#pragma once

#include <cstddef>
#include <vector>

#include "base/random_source.h"
#include "field/fr.h"

namespace zuro {

// `count` uniform elements by rejection sampling: four words (limb 0 first), the top three
// bits cleared, redrawn while not below r. The accepted integer is taken as the held
// (Montgomery) limbs directly, which is as uniform as its canonical reading.
std::vector<Fr> random_fr_vec(std::size_t count, RandomSource& source);

}  // namespace zuro
