// Decimal text of plain integers and scalar-field elements: digits only, no sign, no leading
// zeros, "0" for zero.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>

#include "field/bigint.h"
#include "field/fr.h"

namespace zuro {

// Any width: repeated division of the limbs by 10^19, the largest power of ten in a limb.
template <std::size_t N>
std::string bigint_to_decimal(BigInt<N> x) {
  constexpr uint64_t kBase = 10000000000000000000ull;  // 10^19
  constexpr int kBaseDigits = 19;
  // 64 N bits need fewer than 20 N decimal digits, so N + 1 base-10^19 words suffice.
  std::array<uint64_t, N + 1> words{};
  std::size_t count = 0;
  do {
    u128 rem = 0;
    for (std::size_t i = N; i-- > 0;) {
      u128 cur = (rem << 64) | x[i];
      x[i] = static_cast<uint64_t>(cur / kBase);
      rem = cur % kBase;
    }
    words[count++] = static_cast<uint64_t>(rem);
  } while (!x.is_zero());

  std::string out = std::to_string(words[count - 1]);
  for (std::size_t i = count - 1; i-- > 0;) {
    std::string part = std::to_string(words[i]);
    out.append(kBaseDigits - part.size(), '0');
    out += part;
  }
  return out;
}

std::string fmt_uint256(const Uint256& x);
void fmt_uint256(const Uint256& x, std::ostream& out);

// The canonical value of a.
std::string fmt_fr(const Fr& a);
void fmt_fr(const Fr& a, std::ostream& out);

// The canonical value followed directly by "field" (5 gives "5field").
std::string fmt_fr_with_suffix(const Fr& a);
void fmt_fr_with_suffix(const Fr& a, std::ostream& out);

}  // namespace zuro
