#include "commit/domain/derange.h"

#include <cstdio>

#include "base/invariant_stop.h"

namespace zuro {

void stop_on_index_out_of_bounds(std::size_t len, std::size_t index) {
  char message[96];
  std::snprintf(message, sizeof message, "index out of bounds: the len is %zu but the index is %zu", len, index);
  stop_on_broken_invariant(message);
}

}  // namespace zuro
