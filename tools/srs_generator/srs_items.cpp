#include "srs_generator/srs_items.h"

#include <algorithm>
#include <cstring>
#include <nlohmann/json.hpp>
#include <set>

#include "base/invariant_stop.h"
#include "base/thread_pool.h"
#include "curve/g1_encoding.h"
#include "curve/glv.h"
#include "field/fq_encoding.h"
#include "field/sha256.h"

namespace zuro::srsgen {

namespace {

constexpr std::size_t kPointChunk = 2048;

void put_u64(std::vector<uint8_t>& out, uint64_t v) {
  for (int b = 0; b < 8; ++b) out.push_back(static_cast<uint8_t>(v >> (8 * b)));
}

void append(std::vector<uint8_t>& out, std::span<const uint8_t> bytes) {
  out.insert(out.end(), bytes.begin(), bytes.end());
}

G2Affine g2_times(const Fr& k) { return g2_to_affine(g2_mul_glv(g2_from_affine(G2_GENERATOR), k)); }

}  // namespace

PowersRange powers_file_range(unsigned log_degree) {
  const uint64_t d = uint64_t{1} << log_degree;
  return {d / 2, d / 2};
}

PowersRange shifted_powers_file_range(unsigned log_degree) {
  const uint64_t d = uint64_t{1} << log_degree;
  return {kMaxPowers - d, d / 2};
}

std::vector<uint64_t> gamma_map_keys() {
  std::set<uint64_t> keys{0, 1, 2};
  for (int k = 27; k >= 0; --k) {
    for (uint64_t off = 1; off <= 3; ++off) keys.insert(kMaxPowers - (uint64_t{1} << k) + off);
  }
  return {keys.begin(), keys.end()};
}

std::vector<uint64_t> negative_power_keys() {
  std::vector<uint64_t> keys;
  for (unsigned k = 1; k <= 27; ++k) keys.push_back((uint64_t{1} << k) - 2);
  return keys;
}

void write_power_points(const FixedBaseTable& g_table, const Fr& beta, const Fr& factor, uint64_t first, uint64_t count,
                        std::span<uint8_t> out) {
  if (out.size() != count * kG1UncompressedSize) stop_on_broken_invariant("power output of the wrong size");
  parallel_for(0, count, kPointChunk, [&](std::size_t lo, std::size_t hi) {
    Fr scalar = fr_mul(factor, fr_pow_u64(beta, first + lo));
    std::vector<G1Projective> points;
    points.reserve(hi - lo);
    for (std::size_t i = lo; i < hi; ++i) {
      points.push_back(g_table.mul(fr_to_uint(scalar)));
      fr_mul_in_place(scalar, beta);
    }
    const std::vector<G1Affine> affine = g1_batch_normalize(std::move(points));
    for (std::size_t i = lo; i < hi; ++i) {
      const auto bytes = write_g1_uncompressed(affine[i - lo]);
      std::memcpy(out.data() + i * kG1UncompressedSize, bytes.data(), bytes.size());
    }
  });
}

std::vector<uint8_t> powers_item(const FixedBaseTable& g_table, const Fr& beta, PowersRange range) {
  std::vector<uint8_t> out;
  put_u64(out, range.count);
  out.resize(8 + range.count * kG1UncompressedSize);
  write_power_points(g_table, beta, kFrOne, range.first, range.count, std::span<uint8_t>(out).subspan(8));
  return out;
}

std::vector<uint8_t> gamma_map_item(const FixedBaseTable& g_table, const StandInSecrets& secrets) {
  const std::vector<uint64_t> keys = gamma_map_keys();
  std::vector<G1Projective> points(keys.size());
  parallel_for(0, keys.size(), 1, [&](std::size_t lo, std::size_t hi) {
    for (std::size_t i = lo; i < hi; ++i) {
      points[i] = g_table.mul(fr_to_uint(fr_mul(secrets.gamma, fr_pow_u64(secrets.beta, keys[i]))));
    }
  });
  const std::vector<G1Affine> affine = g1_batch_normalize(std::move(points));
  std::vector<uint8_t> out;
  put_u64(out, keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    put_u64(out, keys[i]);
    append(out, write_g1_uncompressed(affine[i]));
  }
  return out;
}

std::array<uint8_t, 192> write_g2_uncompressed(const G2Affine& p) {
  if (p.infinity) stop_on_broken_invariant("no reference-string point is at infinity");
  std::array<uint8_t, 192> out{};
  const Fq* coords[4] = {&p.x.c0, &p.x.c1, &p.y.c0, &p.y.c1};
  for (int c = 0; c < 4; ++c) {
    if (!write_fq(*coords[c], std::span<uint8_t>(out).subspan(48 * c, 48))) stop_on_broken_invariant("write_fq");
  }
  return out;
}

std::vector<uint8_t> negative_powers_item(const Fr& beta) {
  const std::optional<Fr> beta_inverse = fr_inverse(beta);
  if (!beta_inverse) stop_on_broken_invariant("beta is zero");
  const std::vector<uint64_t> keys = negative_power_keys();
  std::vector<uint8_t> out;
  put_u64(out, keys.size());
  for (uint64_t key : keys) {
    put_u64(out, key);
    append(out, write_g2_uncompressed(g2_times(fr_pow_u64(*beta_inverse, key))));
  }
  return out;
}

std::vector<uint8_t> beta_h_item(const Fr& beta) {
  const auto bytes = write_g2_uncompressed(g2_times(beta));
  return {bytes.begin(), bytes.end()};
}

ItemDigest digest_powers_item(const FixedBaseTable& g_table, const Fr& beta, PowersRange range,
                              const std::function<void(uint64_t, std::span<const uint8_t>)>& check_block) {
  constexpr uint64_t kBlock = uint64_t{1} << 18;
  Sha256 hasher;
  std::vector<uint8_t> header;
  put_u64(header, range.count);
  hasher.update(header);
  std::vector<uint8_t> block(std::min(kBlock, range.count) * kG1UncompressedSize);
  for (uint64_t done = 0; done < range.count; done += kBlock) {
    const uint64_t n = std::min(kBlock, range.count - done);
    const std::span<uint8_t> bytes(block.data(), n * kG1UncompressedSize);
    write_power_points(g_table, beta, kFrOne, range.first + done, n, bytes);
    check_block(range.first + done, bytes);
    hasher.update(bytes);
  }
  return {hex_lower(hasher.finish()), 8 + range.count * kG1UncompressedSize};
}

std::string metadata_text(std::string_view checksum, uint64_t size) {
  nlohmann::json metadata;  // members sort by name: "checksum" comes before "size"
  metadata["checksum"] = std::string(checksum);
  metadata["size"] = size;
  return metadata.dump(2);
}

}  // namespace zuro::srsgen
