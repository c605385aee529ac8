// The two switches of the point readers: which byte form to expect, and whether to check
// the decoded point against the curve and the prime-order subgroup.
#pragma once

#include <cstdint>

namespace zuro {

enum class Compress : uint8_t { Yes, No };
enum class Validate : uint8_t { Yes, No };

}  // namespace zuro
