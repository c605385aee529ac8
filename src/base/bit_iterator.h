// Walks the bits of a multi-limb integer from the most significant bit down to bit 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace zuro {

class BitIterator {
 public:
  // Plain form: all 64 * limbs.size() bits, leading zeros included.
  static constexpr BitIterator plain(std::span<const uint64_t> limbs) { return BitIterator(limbs, false); }
  // Starts at the highest set bit; yields nothing for an all-zero value.
  static constexpr BitIterator without_leading_zeros(std::span<const uint64_t> limbs) {
    return BitIterator(limbs, true);
  }

  constexpr std::optional<bool> next() {
    while (n_ > 0) {
      --n_;
      bool bit = (limbs_[n_ / 64] >> (n_ % 64)) & 1;
      if (skip_leading_zeros_ && !seen_one_) {
        if (!bit) continue;
        seen_one_ = true;
      }
      return bit;
    }
    return std::nullopt;
  }

 private:
  constexpr BitIterator(std::span<const uint64_t> limbs, bool skip)
      : limbs_(limbs), n_(64 * limbs.size()), skip_leading_zeros_(skip) {}

  std::span<const uint64_t> limbs_;
  std::size_t n_;
  bool skip_leading_zeros_;
  bool seen_one_ = false;
};

}  // namespace zuro
