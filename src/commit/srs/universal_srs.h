// The universal SRS of the KZG10 scheme: the powers of beta behind one reader-writer lock,
// grown on demand, with the fixed G2 generator h, beta h and their prepared forms.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <span>
#include <vector>

#include "base/result.h"
#include "commit/srs/powers_of_beta_g.h"
#include "commit/srs/srs_error.h"
#include "commit/srs/srs_sources.h"
#include "curve/g2.h"
#include "curve/g2_prepared.h"

namespace zuro {

inline constexpr std::array<uint64_t, 5> kSupportedDegreeBounds = {
    uint64_t{1} << 10, uint64_t{1} << 15, uint64_t{1} << 20, uint64_t{1} << 25, uint64_t{1} << 30};

// Powers served under the write lock: the lock is held as long as this object lives, so
// the points cannot be moved by another caller's growth while they are read.
struct PowersRange {
  std::unique_lock<std::shared_mutex> lock;
  std::span<const G1Affine> points;
};

// One PowersOfBetaG guarded as a whole by a reader-writer lock, together with the sources
// it grows from.
class PowersOfBetaGLock {
 public:
  PowersOfBetaGLock(PowersOfBetaG powers, std::shared_ptr<const SrsSources> sources)
      : powers_(std::move(powers)), sources_(std::move(sources)) {}

  // Takes the write lock (growth may move every point) and keeps it in the result.
  Result<PowersRange, SrsError> powers_for_range(uint64_t start, uint64_t end);
  // A copy of the same points, the lock released on return.
  Result<std::vector<G1Affine>, SrsError> copy_powers_for_range(uint64_t start, uint64_t end);

  // Runs f on the powers under the read lock.
  template <class F>
  auto read(F&& f) const {
    std::shared_lock lock(mutex_);
    return f(static_cast<const PowersOfBetaG&>(powers_));
  }
  G2Affine beta_h() const {
    return read([](const PowersOfBetaG& p) { return p.beta_h; });
  }

 private:
  mutable std::shared_mutex mutex_;
  PowersOfBetaG powers_;
  std::shared_ptr<const SrsSources> sources_;
};

struct UniversalSRS {
  std::shared_ptr<PowersOfBetaGLock> powers;
  G2Affine h;
  std::vector<uint64_t> supported_degree_bounds;
  G2Prepared prepared_h;
  G2Prepared prepared_beta_h;
};

// The SRS from the given sources (the program's by default), or the first loading error.
Result<UniversalSRS, SrsError> build_universal_srs(std::shared_ptr<const SrsSources> sources);
Result<UniversalSRS, SrsError> build_universal_srs();

// As build_universal_srs, stopping the process on an error: the program cannot prove without
// its reference string.
UniversalSRS load_universal_srs(std::shared_ptr<const SrsSources> sources);
UniversalSRS load_universal_srs();

// A one-time cell holding the SRS of one proving-key setup; concurrent users wait for the
// filling.
class UniversalSrsCell {
 public:
  const UniversalSRS& get_or_init();
  std::optional<UniversalSRS>& slot() { return value_; }

 private:
  std::once_flag once_;
  std::optional<UniversalSRS> value_;
};

// The cell's initialiser: loads the program's SRS into the slot and reports success.
bool init_universal_srs_cell(std::optional<UniversalSRS>& slot);

}  // namespace zuro
