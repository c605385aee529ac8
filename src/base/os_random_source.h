// Random words from the operating system's generator.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "base/random_source.h"

namespace zuro {

class OsRandomSource final : public RandomSource {
 public:
  uint64_t next_u64() override;

 private:
  // Words fetched ahead, so that drawing many elements costs few system calls.
  std::array<uint64_t, 32> buffer_{};
  std::size_t next_ = buffer_.size();
};

}  // namespace zuro
