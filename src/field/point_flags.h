// The two flag bits that point encodings carry in the top of the last byte of one
// base-field element (bits 7 and 6 of byte 47).
#pragma once

#include <cstdint>
#include <optional>

namespace zuro {

enum class PointFlags : uint8_t { Infinity = 0, LargerY = 1, SmallerY = 2 };

inline constexpr uint8_t kLargerYBit = 0x80;   // bit 7
inline constexpr uint8_t kInfinityBit = 0x40;  // bit 6
inline constexpr uint8_t kPointFlagBits = kLargerYBit | kInfinityBit;

// The bits to OR into the last byte of the flag-carrying element.
constexpr uint8_t point_flags_to_bits(PointFlags flags) {
  switch (flags) {
    case PointFlags::Infinity: return kInfinityBit;
    case PointFlags::LargerY: return kLargerYBit;
    case PointFlags::SmallerY: return 0;
  }
  return 0;
}

// Decodes the top two bits of last_byte; both set is no valid combination.
constexpr std::optional<PointFlags> point_flags_from_bits(uint8_t last_byte) {
  switch (last_byte & kPointFlagBits) {
    case kInfinityBit: return PointFlags::Infinity;
    case kLargerYBit: return PointFlags::LargerY;
    case 0: return PointFlags::SmallerY;
    default: return std::nullopt;
  }
}

}  // namespace zuro
