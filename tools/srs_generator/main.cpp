// srs_generator: writes the stand-in reference string in the parameter formats.
//
//   srs_generator embedded <dir>          the five compiled-in items and their metadata
//   srs_generator files <dir> [N_max]     metadata of the parameter files up to degree 2^N_max,
//                                         smallest first; the points stream through SHA-256
//   srs_generator write-file <name> <path>  one parameter file (e.g. powers-of-beta-16)
//
// Every run checks its own output; see self_check.h.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "base/os_random_source.h"
#include "curve/g1_encoding.h"
#include "curve/glv.h"
#include "field/sha256.h"
#include "srs_generator/fixed_base_table.h"
#include "srs_generator/self_check.h"
#include "srs_generator/srs_items.h"
#include "srs_generator/stand_in_secrets.h"

namespace zuro::srsgen {
namespace {

namespace fs = std::filesystem;

StandInSecrets stand_in_secrets() { return {secret_from_seed(kBetaSeed), secret_from_seed(kGammaSeed)}; }

void write_bytes(const fs::path& path, std::span<const uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) fail_check("cannot write " + path.string());
}

void write_text(const fs::path& path, const std::string& text) {
  write_bytes(path, {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

void write_item(const fs::path& dir, const std::string& stem, const std::vector<uint8_t>& bytes) {
  write_bytes(dir / (stem + ".usrs"), bytes);
  write_text(dir / (stem + ".metadata"), metadata_text(sha256_hex(bytes), bytes.size()));
  std::printf("%-32s %10zu bytes  %s\n", stem.c_str(), bytes.size(), sha256_hex(bytes).c_str());
}

G2Affine beta_h_of(const Fr& beta) {
  return g2_to_affine(g2_mul_bits(G2_GENERATOR, BitIterator::without_leading_zeros(fr_to_uint(beta).limbs)));
}

void check_powers_item(std::span<const uint8_t> item, PowersRange range, const Fr& beta, const G2Affine& beta_h) {
  if (item.size() != 8 + range.count * kG1UncompressedSize) fail_check("powers item size");
  const std::vector<G1Affine> points = read_checked_g1(item, 8, kG1UncompressedSize, range.count);
  if (!g1_equal(points.front(), g1_generator_times(fr_pow_u64(beta, range.first)))) fail_check("first power");
  if (!g1_equal(points.back(), g1_generator_times(fr_pow_u64(beta, range.first + range.count - 1)))) {
    fail_check("last power");
  }
  const std::span<const G1Affine> all(points);
  if (!differ_by_beta(all.first(all.size() - 1), all.subspan(1), beta_h)) fail_check("consecutive powers");
}

int run_embedded(const fs::path& dir) {
  const StandInSecrets secrets = stand_in_secrets();
  const FixedBaseTable g_table(kG1Generator, 8);
  fs::create_directories(dir);

  // beta*H by plain double-and-add, so the pairing checks below do not lean on the GLV path.
  const G2Affine beta_h = beta_h_of(secrets.beta);

  const PowersRange lowest{0, kEmbeddedPowers};
  const PowersRange highest{kMaxPowers - kEmbeddedPowers, kEmbeddedPowers};
  const std::vector<uint8_t> lowest_item = powers_item(g_table, secrets.beta, lowest);
  const std::vector<uint8_t> highest_item = powers_item(g_table, secrets.beta, highest);
  const std::vector<uint8_t> gamma_item = gamma_map_item(g_table, secrets);
  const std::vector<uint8_t> negative_item = negative_powers_item(secrets.beta);
  const std::vector<uint8_t> beta_h_bytes = beta_h_item(secrets.beta);

  if (beta_h_bytes.size() != 192 || !g2_equal(read_checked_g2(beta_h_bytes, 0, 192, 1)[0], beta_h)) {
    fail_check("beta*H");
  }
  check_powers_item(lowest_item, lowest, secrets.beta, beta_h);
  check_powers_item(highest_item, highest, secrets.beta, beta_h);
  if (!g1_equal(read_checked_g1(lowest_item, 8, 96, 1)[0], kG1Generator)) fail_check("power 0 is G");

  const std::vector<uint64_t> gamma_keys = gamma_map_keys();
  if (gamma_keys.size() != 84 || gamma_item.size() != 8744) fail_check("gamma map size");
  const std::vector<G1Affine> gamma_points = read_checked_g1(gamma_item, 16, 104, gamma_keys.size());
  std::vector<G1Affine> lower, upper;
  for (std::size_t i = 0; i + 1 < gamma_keys.size(); ++i) {
    if (gamma_keys[i] + 1 == gamma_keys[i + 1]) {
      lower.push_back(gamma_points[i]);
      upper.push_back(gamma_points[i + 1]);
    }
  }
  if (!differ_by_beta(lower, upper, beta_h)) fail_check("gamma map consecutive keys");
  for (std::size_t i : {std::size_t{0}, gamma_keys.size() - 1}) {
    if (!g1_equal(gamma_points[i],
                  g1_generator_times(fr_mul(secrets.gamma, fr_pow_u64(secrets.beta, gamma_keys[i]))))) {
      fail_check("gamma map anchor");
    }
  }

  const std::vector<uint64_t> negative_keys = negative_power_keys();
  if (negative_item.size() != 5408) fail_check("negative powers size");
  const std::vector<G2Affine> negative_points = read_checked_g2(negative_item, 16, 200, negative_keys.size());
  for (std::size_t i = 0; i < negative_keys.size(); ++i) {
    // beta^key * (beta^-key * H) == H, by double-and-add.
    const Uint256 exponent = fr_to_uint(fr_pow_u64(secrets.beta, negative_keys[i]));
    const G2Affine back =
        g2_to_affine(g2_mul_bits(negative_points[i], BitIterator::without_leading_zeros(exponent.limbs)));
    if (!g2_equal(back, G2_GENERATOR)) fail_check("negative power of beta");
  }

  write_item(dir, "powers-of-beta-15", lowest_item);
  write_item(dir, "shifted-powers-of-beta-15", highest_item);
  write_item(dir, "powers-of-beta-times-gamma-g", gamma_item);
  write_item(dir, "negative-powers-of-beta-h", negative_item);
  write_item(dir, "beta-h", beta_h_bytes);
  return 0;
}

std::optional<PowersRange> file_range(const std::string& name) {
  for (unsigned n = 16; n <= 28; ++n) {
    if (name == "powers-of-beta-" + std::to_string(n)) return powers_file_range(n);
    if (n <= 27 && name == "shifted-powers-of-beta-" + std::to_string(n)) return shifted_powers_file_range(n);
  }
  return std::nullopt;
}

// Sample checks on one streamed block: a few points decoded with the curve and subgroup
// checks, the first point against an independent scalar product, and consecutive pairs.
void check_block(uint64_t first, std::span<const uint8_t> bytes, const Fr& beta, const G2Affine& beta_h,
                 OsRandomSource& source) {
  const std::size_t count = bytes.size() / kG1UncompressedSize;
  std::vector<G1Affine> lower, upper;
  for (int s = 0; s < 32 && count > 1; ++s) {
    const std::size_t i = source.next_u64() % (count - 1);
    const std::vector<G1Affine> pair = read_checked_g1(bytes, i * 96, 96, 2);
    lower.push_back(pair[0]);
    upper.push_back(pair[1]);
  }
  if (!lower.empty() && !differ_by_beta(lower, upper, beta_h)) fail_check("streamed consecutive powers");
  if (!g1_equal(read_checked_g1(bytes, 0, 96, 1)[0], g1_generator_times(fr_pow_u64(beta, first)))) {
    fail_check("streamed block anchor");
  }
}

ItemDigest digest_file(const FixedBaseTable& g_table, const StandInSecrets& secrets, const G2Affine& beta_h,
                       PowersRange range) {
  OsRandomSource source;
  return digest_powers_item(g_table, secrets.beta, range, [&](uint64_t first, std::span<const uint8_t> bytes) {
    check_block(first, bytes, secrets.beta, beta_h, source);
  });
}

int run_files(const fs::path& dir, unsigned max_log) {
  const StandInSecrets secrets = stand_in_secrets();
  const G2Affine beta_h = beta_h_of(secrets.beta);
  const FixedBaseTable g_table(kG1Generator, 16);
  fs::create_directories(dir);
  for (unsigned n = 16; n <= max_log; ++n) {
    for (bool shifted : {false, true}) {
      if (shifted && n > 27) continue;
      const std::string name = (shifted ? "shifted-powers-of-beta-" : "powers-of-beta-") + std::to_string(n);
      const fs::path metadata_path = dir / (name + ".metadata");
      if (fs::exists(metadata_path)) continue;  // resumable: finished items stay
      const auto start = std::chrono::steady_clock::now();
      const ItemDigest digest =
          digest_file(g_table, secrets, beta_h, shifted ? shifted_powers_file_range(n) : powers_file_range(n));
      write_text(metadata_path, metadata_text(digest.checksum, digest.size));
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      std::printf("%-28s %14llu bytes  %s  %.1f s\n", name.c_str(), static_cast<unsigned long long>(digest.size),
                  digest.checksum.c_str(), seconds);
      std::fflush(stdout);
    }
  }
  return 0;
}

int run_write_file(const std::string& name, const fs::path& path) {
  const std::optional<PowersRange> range = file_range(name);
  if (!range) fail_check("unknown parameter file " + name);
  const StandInSecrets secrets = stand_in_secrets();
  const FixedBaseTable g_table(kG1Generator, 8);
  const std::vector<uint8_t> item = powers_item(g_table, secrets.beta, *range);
  check_powers_item(item, *range, secrets.beta, beta_h_of(secrets.beta));
  write_bytes(path, item);
  std::printf("%s %zu bytes %s\n", name.c_str(), item.size(), sha256_hex(item).c_str());
  return 0;
}

}  // namespace
}  // namespace zuro::srsgen

int main(int argc, char** argv) {
  using namespace zuro::srsgen;
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "embedded" && argc == 3) return run_embedded(argv[2]);
  if (mode == "files" && (argc == 3 || argc == 4)) {
    const unsigned max_log = argc == 4 ? static_cast<unsigned>(std::stoul(argv[3])) : 28;
    return run_files(argv[2], max_log > 28 ? 28 : max_log);
  }
  if (mode == "write-file" && argc == 4) return run_write_file(argv[2], argv[3]);
  std::fprintf(stderr,
               "usage: srs_generator embedded <dir>\n"
               "       srs_generator files <dir> [max log2 degree]\n"
               "       srs_generator write-file <name> <path>\n");
  return 2;
}
