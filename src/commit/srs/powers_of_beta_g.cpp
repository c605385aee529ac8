#include "commit/srs/powers_of_beta_g.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "base/byte_cursor.h"
#include "base/ceil_log2.h"
#include "base/invariant_stop.h"
#include "curve/counted_point_readers.h"
#include "curve/g2_encoding.h"

namespace zuro {

namespace {

constexpr const char* kIncorrectNumberOfPowers = "Incorrect number of powers in the recovered SRS";

Err<SrsError> fail(const char* text) { return Err{SrsError::message(text)}; }

std::optional<uint64_t> checked_double(uint64_t x) {
  if (x > UINT64_MAX / 2) return std::nullopt;
  return x * 2;
}

Result<std::vector<G1Affine>, SrsError> read_powers(std::span<const uint8_t> bytes) {
  ByteCursor cursor(bytes);
  auto points = read_g1_affine_vec(cursor);
  if (!points) return Err{SrsError{std::move(points).error()}};
  return std::move(points).value();
}

// Loads and parses the file of degree d from one of the two tables.
Result<std::vector<G1Affine>, SrsError> load_powers_file(const std::map<uint64_t, ParameterLoader>& files,
                                                         uint64_t degree) {
  auto it = files.find(degree);
  if (it == files.end()) {
    return Err{SrsError::message("Cannot download an invalid degree of '" + std::to_string(degree) + "'")};
  }
  auto bytes = it->second();
  if (!bytes) return Err{SrsError{std::move(bytes).error()}};
  return read_powers(bytes.value());
}

}  // namespace

Result<PowersOfBetaG, SrsError> load_powers_of_beta_g(const SrsSources& sources) {
  PowersOfBetaG out;

  auto normal = read_powers(sources.powers_of_beta_g());
  if (!normal) return Err{std::move(normal).error()};
  if (normal.value().size() != sources.builtin_powers) return fail(kIncorrectNumberOfPowers);
  out.powers_of_beta_g = std::move(normal).value();

  auto shifted = read_powers(sources.shifted_powers_of_beta_g());
  if (!shifted) return Err{std::move(shifted).error()};
  if (shifted.value().size() != sources.builtin_powers) return fail(kIncorrectNumberOfPowers);
  out.shifted_powers_of_beta_g = std::move(shifted).value();

  {
    ByteCursor cursor(sources.powers_of_beta_times_gamma_g());
    auto map = read_g1_affine_map(cursor);
    if (!map) return Err{SrsError{std::move(map).error()}};
    out.powers_of_beta_times_gamma_g = std::make_shared<const std::map<uint64_t, G1Affine>>(std::move(map).value());
  }
  {
    ByteCursor cursor(sources.negative_powers_of_beta_h());
    auto map = read_g2_affine_map(cursor);
    if (!map) return Err{SrsError{std::move(map).error()}};
    out.negative_powers_of_beta_h = std::make_shared<const std::map<uint64_t, G2Affine>>(std::move(map).value());
  }
  {
    ByteCursor cursor(sources.beta_h());
    auto point = read_g2_affine_unchecked(cursor);
    if (!point) return Err{SrsError{std::move(point).error()}};
    out.beta_h = point.value();
  }
  return out;
}

Result<void, SrsError> extend_powers_up_to(std::vector<G1Affine>& powers_of_beta_g, uint64_t end,
                                           const SrsSources& sources) {
  const auto target = checked_next_power_of_two(end);
  if (!target) return fail("Requesting too many powers");
  const uint64_t final_power_of_two = *target;
  if (final_power_of_two > sources.max_powers) return fail("Requesting more powers than exist in the SRS");

  const auto current = checked_next_power_of_two(powers_of_beta_g.size());
  if (!current) return fail("The current degree is too large");

  std::vector<uint64_t> degrees;
  auto degree = checked_double(*current);
  if (!degree) return fail("Overflowed while requesting a larger degree");
  while (*degree <= final_power_of_two) {
    degrees.push_back(*degree);
    degree = checked_double(*degree);
    if (!degree) return fail("Overflowed while requesting a larger degree");
  }
  if (*degree / 2 != final_power_of_two) return fail("Ensure the loop terminates at the right power of two");
  if (final_power_of_two < powers_of_beta_g.size()) return fail("final_power_of_two is smaller than existing powers");

  powers_of_beta_g.reserve(final_power_of_two);
  for (uint64_t d : degrees) {
    auto points = load_powers_file(sources.powers_files, d);
    if (!points) return Err{std::move(points).error()};
    powers_of_beta_g.insert(powers_of_beta_g.end(), points.value().begin(), points.value().end());
  }
  if (powers_of_beta_g.size() != final_power_of_two) return fail("Loaded an incorrect number of powers");
  return {};
}

Result<void, SrsError> extend_shifted_powers_down_to(std::vector<G1Affine>& shifted_powers_of_beta_g, uint64_t start,
                                                     const SrsSources& sources) {
  const uint64_t max_powers = sources.max_powers;
  if (start > max_powers) return fail("Requesting more powers than exist in the SRS");
  const auto target = checked_next_power_of_two(max_powers - start);
  if (!target) return fail("Requesting too many powers");
  const uint64_t final_power_of_two = *target;

  // An empty vector would double from zero forever; starting from one ends the loop, and the
  // length check below then reports the mismatch.
  std::vector<uint64_t> degrees;
  uint64_t degree = std::max<uint64_t>(shifted_powers_of_beta_g.size(), 1);
  while (degree < final_power_of_two) {
    const auto doubled = checked_double(degree);
    if (!doubled) return fail("Overflowed while requesting additional powers");
    degree = *doubled;
    degrees.push_back(degree);
  }
  std::reverse(degrees.begin(), degrees.end());

  // Larger degrees hold lower indices, so the files come in index order largest first.
  std::vector<G1Affine> grown;
  for (uint64_t d : degrees) {
    auto points = load_powers_file(sources.shifted_powers_files, d);
    if (!points) return Err{std::move(points).error()};
    grown.insert(grown.end(), points.value().begin(), points.value().end());
  }
  grown.insert(grown.end(), shifted_powers_of_beta_g.begin(), shifted_powers_of_beta_g.end());
  shifted_powers_of_beta_g = std::move(grown);

  if (shifted_powers_of_beta_g.size() != final_power_of_two) {
    return fail("Loaded an incorrect number of shifted powers");
  }
  return {};
}

Result<std::span<const G1Affine>, SrsError> powers_for_range(PowersOfBetaG& powers, uint64_t start, uint64_t end,
                                                             const SrsSources& sources) {
  if (end <= start) return std::span<const G1Affine>{};
  const uint64_t max_powers = sources.max_powers;
  const uint64_t half = max_powers / 2;
  if (end > max_powers) return fail("Upper bound must be less than the maximum number of powers");

  auto& normal = powers.powers_of_beta_g;
  auto& shifted = powers.shifted_powers_of_beta_g;
  auto in_normal = [&] { return start < normal.size() && end <= normal.size(); };
  // The lowest index the shifted vector holds.
  auto shifted_low = [&] { return max_powers - std::min<uint64_t>(shifted.size(), max_powers); };

  while (true) {
    if (shifted.empty()) {
      if (normal.size() != max_powers) {
        stop_on_unequal(kIncorrectNumberOfPowers, normal.size(), max_powers);
      }
      if (!in_normal()) return fail("Requested range is not contained in the available powers");
      return std::span<const G1Affine>(normal).subspan(start, end - start);
    }
    const bool held = in_normal() || (start < max_powers && start >= shifted_low());
    if (held) break;

    if (start <= half && end > half) {
      // A range across the half grows the normal powers to all of them, which makes the
      // shifted copy redundant.
      auto grown = extend_powers_up_to(normal, end, sources);
      if (!grown) return Err{std::move(grown).error()};
      std::vector<G1Affine>().swap(shifted);
      continue;
    }

    // Grow whichever side is nearer to the requested range; a tie grows the normal side.
    // The shifted side serves no start below the half (and has no file that would reach
    // there), so such a range always grows the normal side, however near the shifted
    // powers it lies.
    const uint64_t low = shifted_low();
    const uint64_t distance_shifted = start >= low ? start - low : low - start;
    const uint64_t distance_normal = end >= normal.size() ? end - normal.size() : normal.size() - end;
    const bool grow_shifted = distance_shifted < distance_normal && start >= half;
    auto grown = grow_shifted ? extend_shifted_powers_down_to(shifted, start, sources)
                              : extend_powers_up_to(normal, end, sources);
    if (!grown) return Err{std::move(grown).error()};
    break;
  }

  if (in_normal()) return std::span<const G1Affine>(normal).subspan(start, end - start);
  const uint64_t low = shifted_low();
  if (start >= max_powers || start < low || end > max_powers) {
    return fail("Requested range is not contained in the available shifted powers");
  }
  if (start < half) return fail("Condition failed: `self.shifted_powers_of_beta_g.is_empty()`");
  return std::span<const G1Affine>(shifted).subspan(start - low, end - start);
}

}  // namespace zuro
