#include "gpu/host/bytes_ct.h"

#include <cstring>

#include "gpu/host/fp384_words.h"

namespace zuro::gpu {

using namespace fp384_detail;

namespace {

inline uint64_t load_word(const unsigned char* p) {
  uint64_t w;
  std::memcpy(&w, p, sizeof(w));
  return w;
}

// 1 when the 64-bit value is zero, else 0.
inline uint32_t is_zero_word(uint64_t x) { return static_cast<uint32_t>(1 & ~mask_nonzero(x)); }

template <std::size_t Bytes>
inline void select_blocks(void* ret, const void* a, const void* b, uint32_t sel) {
  static_assert(Bytes % 16 == 0);
  const uint64_t mask = mask_nonzero(sel);
  unsigned char out[Bytes];
  const auto* pa = static_cast<const unsigned char*>(a);
  const auto* pb = static_cast<const unsigned char*>(b);
  for (std::size_t i = 0; i < Bytes; i += 8) {
    const uint64_t x = load_word(pa + i), y = load_word(pb + i);
    const uint64_t r = y ^ ((x ^ y) & mask);
    std::memcpy(out + i, &r, sizeof(r));
  }
  std::memcpy(ret, out, Bytes);
}

}  // namespace

uint32_t bytes_are_zero(const void* ptr, uint32_t len) {
  const auto* p = static_cast<const unsigned char*>(ptr);
  uint64_t lo = 0, hi = 0;
  for (uint32_t i = 0; i < len; i += 16) {
    lo |= load_word(p + i);
    hi |= load_word(p + i + 8);
  }
  return is_zero_word(lo | hi);
}

uint32_t bytes_are_equal(const void* a, const void* b, uint32_t len) {
  const auto* pa = static_cast<const unsigned char*>(a);
  const auto* pb = static_cast<const unsigned char*>(b);
  uint64_t lo = 0, hi = 0;
  for (uint32_t i = 0; i < len; i += 16) {
    lo |= load_word(pa + i) ^ load_word(pb + i);
    hi |= load_word(pa + i + 8) ^ load_word(pb + i + 8);
  }
  return is_zero_word(lo | hi);
}

void bytes_select_32(void* ret, const void* a, const void* b, uint32_t sel) { select_blocks<32>(ret, a, b, sel); }
void bytes_select_48(void* ret, const void* a, const void* b, uint32_t sel) { select_blocks<48>(ret, a, b, sel); }
void bytes_select_96(void* ret, const void* a, const void* b, uint32_t sel) { select_blocks<96>(ret, a, b, sel); }
void bytes_select_144(void* ret, const void* a, const void* b, uint32_t sel) { select_blocks<144>(ret, a, b, sel); }
void bytes_select_192(void* ret, const void* a, const void* b, uint32_t sel) { select_blocks<192>(ret, a, b, sel); }
void bytes_select_288(void* ret, const void* a, const void* b, uint32_t sel) { select_blocks<288>(ret, a, b, sel); }

void prefetch_bytes(const void* ptr, std::size_t len) {
  const auto* p = static_cast<const unsigned char*>(ptr);
  const std::size_t last = len - 1;
  for (std::size_t line = 0; line < 7; ++line) {
    const std::size_t offset = line * 64 < last ? line * 64 : last;
#if defined(__GNUC__)
    __builtin_prefetch(p + offset, 0, 0);
#else
    (void)(p + offset);
#endif
  }
}

}  // namespace zuro::gpu
