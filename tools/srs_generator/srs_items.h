// The items of the reference string in their byte formats: powers items (u64 count, then
// 96-byte uncompressed G1 points), the map of powers times gamma*G (u64 count, then u64 key and
// G1 point per entry), the map of negative powers of beta in G2 (u64 count, then u64 key and
// 192-byte G2 point per entry) and beta*H (one G2 point). Integers are little-endian.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "curve/g1.h"
#include "curve/g2.h"
#include "field/fr.h"
#include "srs_generator/fixed_base_table.h"

namespace zuro::srsgen {

inline constexpr uint64_t kMaxPowers = uint64_t{1} << 28;
inline constexpr uint64_t kEmbeddedPowers = uint64_t{1} << 15;

struct StandInSecrets {
  Fr beta;
  Fr gamma;
};

// The index range a powers item holds.
struct PowersRange {
  uint64_t first;
  uint64_t count;
};

// "powers-of-beta-N": d/2 .. d-1; "shifted-powers-of-beta-N": M-d .. M-d/2-1 (d = 2^N).
PowersRange powers_file_range(unsigned log_degree);
PowersRange shifted_powers_file_range(unsigned log_degree);

// 0, 1, 2, then 2^28 - 2^k + {1, 2, 3} for k = 27 .. 0, distinct and ascending.
std::vector<uint64_t> gamma_map_keys();
// 2^k - 2 for k = 1 .. 27.
std::vector<uint64_t> negative_power_keys();

// factor * beta^i * G for i = first .. first+count-1, as 96-byte forms written into out.
void write_power_points(const FixedBaseTable& g_table, const Fr& beta, const Fr& factor, uint64_t first, uint64_t count,
                        std::span<uint8_t> out);

std::vector<uint8_t> powers_item(const FixedBaseTable& g_table, const Fr& beta, PowersRange range);
std::vector<uint8_t> gamma_map_item(const FixedBaseTable& g_table, const StandInSecrets& secrets);
std::vector<uint8_t> negative_powers_item(const Fr& beta);
std::vector<uint8_t> beta_h_item(const Fr& beta);

std::array<uint8_t, 192> write_g2_uncompressed(const G2Affine& p);

// Streams the points of a powers item through SHA-256 block by block without keeping them;
// `check_block` sees each block's points (index of the first, the 96-byte forms).
struct ItemDigest {
  std::string checksum;
  uint64_t size;
};
ItemDigest digest_powers_item(const FixedBaseTable& g_table, const Fr& beta, PowersRange range,
                              const std::function<void(uint64_t, std::span<const uint8_t>)>& check_block);

// The metadata text: {"checksum", "size"} pretty-printed with two-space indentation.
std::string metadata_text(std::string_view checksum, uint64_t size);

}  // namespace zuro::srsgen
