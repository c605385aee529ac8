// The thirty parameter items of the universal SRS: five compiled into the program image and
// twenty-five files in the per-user data directory, each adding one doubling of powers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zuro {

enum class CompiledInParameter : uint8_t {
  PowersOfBetaG,            // powers 0 .. 2^15 - 1
  ShiftedPowersOfBetaG,     // powers 2^28 - 2^15 .. 2^28 - 1
  PowersOfBetaTimesGammaG,  // 84 entries keyed by power
  NegativePowersOfBetaH,    // 27 entries keyed 2^k - 2
  BetaH,                    // one G2 point
};
inline constexpr std::size_t kCompiledInParameterCount = 5;

// "powers-of-beta-16" .. "powers-of-beta-28", then "shifted-powers-of-beta-16" ..
// "shifted-powers-of-beta-27"; the enumerators are numbered in that order.
enum class ParameterFile : uint8_t {
  PowersOfBeta16,
  PowersOfBeta17,
  PowersOfBeta18,
  PowersOfBeta19,
  PowersOfBeta20,
  PowersOfBeta21,
  PowersOfBeta22,
  PowersOfBeta23,
  PowersOfBeta24,
  PowersOfBeta25,
  PowersOfBeta26,
  PowersOfBeta27,
  PowersOfBeta28,
  ShiftedPowersOfBeta16,
  ShiftedPowersOfBeta17,
  ShiftedPowersOfBeta18,
  ShiftedPowersOfBeta19,
  ShiftedPowersOfBeta20,
  ShiftedPowersOfBeta21,
  ShiftedPowersOfBeta22,
  ShiftedPowersOfBeta23,
  ShiftedPowersOfBeta24,
  ShiftedPowersOfBeta25,
  ShiftedPowersOfBeta26,
  ShiftedPowersOfBeta27,
};
inline constexpr std::size_t kParameterFileCount = 25;

// The item name, e.g. "powers-of-beta-16".
std::string parameter_file_item_name(ParameterFile file);

// The file that brings the powers of a degree: 2^16 .. 2^28 for the normal side, 2^16 ..
// 2^27 for the shifted side; none for any other degree.
std::optional<ParameterFile> powers_file_of_degree(uint64_t degree);
std::optional<ParameterFile> shifted_powers_file_of_degree(uint64_t degree);

}  // namespace zuro
