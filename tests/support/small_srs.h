// A miniature universal SRS for the growth tests: 64 powers of a known beta (so that every
// point has a known answer beta^i G computed from GMP integers), 4 compiled-in powers at
// each end, and parameter files of every degree in memory, each load logged.
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "commit/srs/srs_sources.h"
#include "curve/g1_encoding.h"
#include "curve/glv.h"
#include "field/fq_encoding.h"
#include "support/point_oracle.h"

namespace zuro::testing {

inline constexpr uint64_t kSmallMax = 64;
inline constexpr uint64_t kSmallBuiltin = 4;

inline const mpz_class kSmallBeta("0x1f2e3d4c5b6a79880123456789abcdef");

inline G1Affine g1_power(const mpz_class& e) {
  return g1_to_affine(g1_mul_glv(g1_from_affine(kG1Generator), fr_of(e % kR)));
}

// beta^i G for i < kSmallMax.
inline const std::vector<G1Affine>& small_powers() {
  static const std::vector<G1Affine> powers = [] {
    std::vector<G1Affine> out;
    mpz_class e = 1;
    for (uint64_t i = 0; i < kSmallMax; ++i) {
      out.push_back(g1_power(e));
      e = e * kSmallBeta % kR;
    }
    return out;
  }();
  return powers;
}

inline G2Affine small_beta_h() {
  static const G2Affine p = g2_to_affine(g2_mul_glv(g2_from_affine(G2_GENERATOR), fr_of(kSmallBeta % kR)));
  return p;
}

inline void append_u64(std::vector<uint8_t>& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
inline void append_g1(std::vector<uint8_t>& out, const G1Affine& p) {
  const auto bytes = write_g1_uncompressed(p);
  out.insert(out.end(), bytes.begin(), bytes.end());
}
inline void append_g2(std::vector<uint8_t>& out, const G2Affine& p) {
  for (const Fq* c : {&p.x.c0, &p.x.c1, &p.y.c0, &p.y.c1}) {
    uint8_t area[48];
    (void)write_fq(*c, area);
    out.insert(out.end(), area, area + 48);
  }
}

// A powers item: count, then the points with indices first .. first+count-1.
inline std::vector<uint8_t> powers_item(uint64_t first, uint64_t count) {
  std::vector<uint8_t> out;
  append_u64(out, count);
  for (uint64_t i = first; i < first + count; ++i) append_g1(out, small_powers()[i]);
  return out;
}

struct SmallSrs {
  std::vector<uint8_t> normal = powers_item(0, kSmallBuiltin);
  std::vector<uint8_t> shifted = powers_item(kSmallMax - kSmallBuiltin, kSmallBuiltin);
  std::vector<uint8_t> gamma_map;     // two entries: keys 0 and 5
  std::vector<uint8_t> negative_map;  // one entry: key 2
  std::vector<uint8_t> beta_h;
  // Every file load, in order: "p<d>" for a powers file, "s<d>" for a shifted one.
  std::shared_ptr<std::vector<std::string>> log = std::make_shared<std::vector<std::string>>();
  std::shared_ptr<std::mutex> log_mutex = std::make_shared<std::mutex>();

  SmallSrs() {
    append_u64(gamma_map, 2);
    append_u64(gamma_map, 0);
    append_g1(gamma_map, small_powers()[7]);
    append_u64(gamma_map, 5);
    append_g1(gamma_map, small_powers()[9]);
    append_u64(negative_map, 1);
    append_u64(negative_map, 2);
    append_g2(negative_map, G2_GENERATOR);
    append_g2(beta_h, small_beta_h());
  }

  ParameterLoader file(std::string name, std::vector<uint8_t> bytes) const {
    return [log = log, mutex = log_mutex, name = std::move(name), bytes = std::move(bytes)] {
      std::lock_guard lock(*mutex);
      log->push_back(name);
      return Result<std::vector<uint8_t>, ParameterFileError>(bytes);
    };
  }

  // Sources over this instance's items, with every file of the full family.
  SrsSources sources() const {
    SrsSources s;
    s.max_powers = kSmallMax;
    s.builtin_powers = kSmallBuiltin;
    s.powers_of_beta_g = [this] { return std::span<const uint8_t>(normal); };
    s.shifted_powers_of_beta_g = [this] { return std::span<const uint8_t>(shifted); };
    s.powers_of_beta_times_gamma_g = [this] { return std::span<const uint8_t>(gamma_map); };
    s.negative_powers_of_beta_h = [this] { return std::span<const uint8_t>(negative_map); };
    s.beta_h = [this] { return std::span<const uint8_t>(beta_h); };
    for (uint64_t d = 2 * kSmallBuiltin; d <= kSmallMax; d *= 2) {
      s.powers_files[d] = file("p" + std::to_string(d), powers_item(d / 2, d / 2));
    }
    for (uint64_t d = 2 * kSmallBuiltin; d <= kSmallMax / 2; d *= 2) {
      s.shifted_powers_files[d] = file("s" + std::to_string(d), powers_item(kSmallMax - d, d / 2));
    }
    return s;
  }

  std::vector<std::string> loads() const {
    std::lock_guard lock(*log_mutex);
    return *log;
  }
};

}  // namespace zuro::testing
