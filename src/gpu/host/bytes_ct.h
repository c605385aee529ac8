// Constant-time byte-block helpers: zero and equality tests and selection over whole 16-byte
// blocks, and a prefetch. No branch and no address depends on the bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zuro::gpu {

// 1 when the len bytes at ptr are all zero, else 0; len a positive multiple of 16.
uint32_t bytes_are_zero(const void* ptr, uint32_t len);

// 1 when the len bytes at a and b are equal, else 0; len a positive multiple of 16.
uint32_t bytes_are_equal(const void* a, const void* b, uint32_t len);

// ret = a when sel is non-zero, else b, over the named number of bytes. ret may be a or b.
void bytes_select_32(void* ret, const void* a, const void* b, uint32_t sel);
void bytes_select_48(void* ret, const void* a, const void* b, uint32_t sel);
void bytes_select_96(void* ret, const void* a, const void* b, uint32_t sel);
void bytes_select_144(void* ret, const void* a, const void* b, uint32_t sel);
void bytes_select_192(void* ret, const void* a, const void* b, uint32_t sel);
void bytes_select_288(void* ret, const void* a, const void* b, uint32_t sel);

// Non-temporal prefetch of seven 64-byte lines from ptr on, each address clamped to the last
// byte of the len bytes at ptr (len at least 1).
void prefetch_bytes(const void* ptr, std::size_t len);

}  // namespace zuro::gpu
