#include "gpu/glue/gpu_result_text.h"

#include <cstdint>
#include <cstdlib>

#include "gpu/cuda_api.h"

namespace zuro::gpu {

void drop_gpu_result(GpuResult& result) {
  std::free(result.message);
  result.message = nullptr;
}

bool is_valid_utf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<uint8_t>(bytes[i]);
    std::size_t length = 0;
    uint32_t code = 0;
    uint32_t smallest = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2, code = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3, code = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4, code = lead & 0x07, smallest = 0x10000;
    } else {
      return false;
    }
    if (bytes.size() - i < length) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<uint8_t>(bytes[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = code << 6 | (next & 0x3F);
    }
    if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

void display_gpu_result(const GpuResult& result, std::string& sink) {
  const char* text =
      result.message != nullptr ? result.message : cudaGetErrorString(static_cast<cudaError_t>(result.code));
  const std::string_view bytes = text != nullptr ? std::string_view(text) : std::string_view();
  sink += is_valid_utf8(bytes) ? bytes : std::string_view("unintelligible");
}

std::string display_gpu_result(const GpuResult& result) {
  std::string text;
  display_gpu_result(result, text);
  return text;
}

}  // namespace zuro::gpu
