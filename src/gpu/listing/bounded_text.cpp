#include "gpu/listing/bounded_text.h"

#include <cstdarg>
#include <cstdio>

namespace zuro::gpu {

void BoundedText::print(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const int count = std::vsnprintf(at_position(), static_cast<std::size_t>(space_left()), format, arguments);
  va_end(arguments);
  if (count > 0) position_ += count;
}

}  // namespace zuro::gpu
