// Where the universal SRS takes its powers from and how many there are: the compiled-in
// items and the parameter files by degree. The program fixes them to the network's data;
// tests give small instances so that every growth path runs without gigabytes.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "base/result.h"
#include "commit/params/parameter_file_error.h"

namespace zuro {

// Hands over the verified bytes of one parameter file, read afresh on every call.
using ParameterLoader = std::function<Result<std::vector<uint8_t>, ParameterFileError>()>;

// The number of G1 powers the SRS can hold, and the count of each compiled-in powers vector.
inline constexpr uint64_t MAX_POWERS = uint64_t{1} << 28;
inline constexpr uint64_t kBuiltinPowersCount = uint64_t{1} << 15;

// The bytes of one compiled-in item, verified once per process. A failure to provide them
// stops the process, so this never fails.
using BuiltinItem = std::function<std::span<const uint8_t>()>;

struct SrsSources {
  uint64_t max_powers = MAX_POWERS;
  uint64_t builtin_powers = kBuiltinPowersCount;

  BuiltinItem powers_of_beta_g;
  BuiltinItem shifted_powers_of_beta_g;
  BuiltinItem powers_of_beta_times_gamma_g;
  BuiltinItem negative_powers_of_beta_h;
  BuiltinItem beta_h;

  // By degree d: the powers file holds indices d/2 .. d-1, the shifted file holds indices
  // max_powers-d .. max_powers-d/2-1. A degree without an entry has no file.
  std::map<uint64_t, ParameterLoader> powers_files;
  std::map<uint64_t, ParameterLoader> shifted_powers_files;
};

}  // namespace zuro
