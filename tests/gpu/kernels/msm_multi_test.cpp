#include <gtest/gtest.h>
#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <set>
#include <vector>

#include "gpu/kernels/msm_kernels.h"
#include "gpu/kernels/msm_multi_host.h"
#include "gpu/kernels/msm_test_support.h"
#include "support/msm_oracle.h"
#include "support/test_rng.h"

namespace zuro::testing {
namespace {

constexpr std::size_t kScalars = 16384;
constexpr std::size_t kMultiples = 2048;
constexpr std::size_t kWindows = 23;

// The full table of multiples, 2^25 entries (3 GiB) of address space reserved without
// backing: untouched entries read as (0, 0), and only the pages of the entries a test writes
// cost memory.
class LazyTable {
 public:
  LazyTable() {
    void* p = mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    entries_ = static_cast<affine_t*>(p);
  }
  ~LazyTable() { munmap(entries_, kBytes); }
  LazyTable(const LazyTable&) = delete;
  LazyTable& operator=(const LazyTable&) = delete;

  const affine_t* data() const { return entries_; }
  void set(std::size_t base, std::size_t k, const G1Affine& p) {
    entries_[base * kMultiples + k] = to_device_affine(p);
  }
  void set_raw(std::size_t base, std::size_t k, const affine_t& p) { entries_[base * kMultiples + k] = p; }

 private:
  static constexpr std::size_t kBytes = kScalars * kMultiples * sizeof(affine_t);
  affine_t* entries_ = nullptr;
};

// Digits of n nonces in the launch's layout: nonce p, window j, scalar i at (n·j + p)·16384 + i.
struct Digits {
  explicit Digits(unsigned nonces) : n(nonces), values(kWindows * kScalars * nonces, 0) {}
  uint16_t& at(unsigned p, unsigned j, std::size_t i) { return values[(std::size_t{n} * j + p) * kScalars + i]; }
  unsigned n;
  std::vector<uint16_t> values;
};

using WindowSums = std::vector<std::array<xyzz_t, kWindows>>;

xyzz_t unwritten() {
  xyzz_t p;
  std::memset(&p, 0x5a, sizeof p);
  return p;
}

// Runs msm_multi with a grid of (windows, n) blocks of `threads` threads into n + 1 rows of
// window sums pre-filled with `unwritten()` (the last row belongs to no block).
WindowSums run_multi(const LazyTable& table, const Digits& digits, unsigned threads = 128, unsigned windows = 23) {
  WindowSums sums(digits.n + 1);
  for (auto& row : sums) row.fill(unwritten());
  launch_msm_kernel_on_cpu(&msm_multi, dim3(windows, digits.n), dim3(threads), threads * sizeof(xyzz_t), table.data(),
                           digits.values.data(), reinterpret_cast<xyzz_t(*)[23]>(sums.data()));
  return sums;
}

xyzz_t fresh(const G1Affine& p) { return xyzz_t{to_fp(p.x), to_fp(p.y), fp_t::one(), fp_t::one()}; }

// sum over j of 2^(11·j)·S_j, with the curve code.
G1Affine fold(const std::array<xyzz_t, kWindows>& sums) {
  G1Projective acc = g1_zero();
  for (std::size_t j = kWindows; j-- > 0;) {
    for (int b = 0; b < 11; ++b) g1_double_in_place(acc);
    g1_add_assign(acc, g1_from_affine(to_g1(sums[j])));
  }
  return g1_to_affine(acc);
}

TEST(MsmMulti, WindowSumsAndTheirFoldMatchTheMsm) {
  auto rng = test_rng();
  const mpz_class r = fr_modulus();
  constexpr unsigned kNonces = 2;

  // Sparse scalars: a few hundred non-zero ones per nonce, the edge values at fixed places.
  std::vector<std::vector<Uint256>> scalars(kNonces, std::vector<Uint256>(kScalars));
  std::set<std::size_t> used;
  for (unsigned p = 0; p < kNonces; ++p) {
    for (int c = 0; c < 150; ++c) {
      const std::size_t i = rng() % kScalars;
      scalars[p][i] = random_below_modulus<FrConfig>(rng);
    }
  }
  scalars[0][0] = from_mpz<4>((mpz_class(1) << 253) - 1);  // every digit 2047
  scalars[0][129] = Uint256{{1, 0, 0, 0}};
  scalars[0][kScalars - 1] = from_mpz<4>(r - 1);
  scalars[1][kScalars - 1] = from_mpz<4>(r - 1);
  for (const auto& nonce : scalars)
    for (std::size_t i = 0; i < kScalars; ++i)
      if (to_mpz(nonce[i]) != 0) used.insert(i);

  // Bases with known logarithms at the used places, and the table entries the digits read.
  const KnownPoints known = make_known_points(used.size(), rng);
  std::vector<Fr> logs(kScalars, kFrZero);
  std::vector<G1Affine> bases(kScalars);
  {
    std::size_t c = 0;
    for (std::size_t i : used) {
      logs[i] = known.logs[c];
      bases[i] = known.points[c++];
    }
  }
  LazyTable table;
  {
    std::vector<std::pair<std::size_t, std::size_t>> places;
    std::vector<G1Projective> multiples;
    for (const auto& nonce : scalars)
      for (std::size_t i : used)
        for (unsigned j = 0; j < kWindows; ++j) {
          const unsigned d = static_cast<unsigned>(mpz_class((to_mpz(nonce[i]) >> (11 * j)) & 2047).get_ui());
          if (d == 0) continue;
          places.emplace_back(i, d);
          multiples.push_back(g1_mul_bits(bases[i], Uint256{{d, 0, 0, 0}}));
        }
    const auto affine = g1_batch_normalize(std::move(multiples));
    for (std::size_t c = 0; c < places.size(); ++c) table.set(places[c].first, places[c].second, affine[c]);
  }

  // Digits through msm_prepare, then the window sums.
  std::vector<Uint256> all;
  for (const auto& nonce : scalars) all.insert(all.end(), nonce.begin(), nonce.end());
  Digits digits(kNonces);
  const uint64_t count = all.size();
  launch_msm_kernel_on_cpu(&msm_prepare, dim3(static_cast<unsigned>(count / 256)), dim3(256), 0,
                           reinterpret_cast<const fr_t*>(all.data()), digits.values.data(), count);
  const WindowSums sums = run_multi(table, digits);

  for (unsigned p = 0; p < kNonces; ++p) {
    SCOPED_TRACE(p);
    for (unsigned j = 0; j < kWindows; ++j) {
      // S_j = (sum of digit_j(s_i)·log_i mod r)·G, with GMP.
      mpz_class e = 0;
      for (std::size_t i : used) e += ((to_mpz(scalars[p][i]) >> (11 * j)) & 2047) * value_of(logs[i]);
      e %= r;
      EXPECT_EQ(to_g1(sums[p][j]), g1_to_affine(g1_mul_bits(kG1Generator, from_mpz<4>(e)))) << "window " << j;
    }
    const G1Affine expected = msm_by_logs(logs, scalars[p]);
    EXPECT_FALSE(expected.infinity);
    EXPECT_EQ(fold(sums[p]), expected);
  }
  for (unsigned j = 0; j < kWindows; ++j) EXPECT_TRUE(same_bytes(sums[kNonces][j], unwritten())) << j;
}

TEST(MsmMulti, ZeroWindowsAndBlocksWriteOnlyTheirOwnSum) {
  // A (3, 2) grid of all-zero digits: blocks (j < 3, p < 2) write the point at infinity, no
  // other window sum changes.
  LazyTable table;
  Digits digits(2);
  const WindowSums sums = run_multi(table, digits, 128, 3);
  for (unsigned p = 0; p < 3; ++p)
    for (unsigned j = 0; j < kWindows; ++j) {
      SCOPED_TRACE(::testing::Message() << p << " " << j);
      if (p < 2 && j < 3) EXPECT_TRUE(is_infinity(sums[p][j]));
      else EXPECT_TRUE(same_bytes(sums[p][j], unwritten()));
    }
}

// One window (j = 0) of one nonce, with the listed (scalar index, digit, entry) triples.
struct Entry {
  std::size_t i;
  uint16_t digit;
  G1Affine point;
};

xyzz_t single_window(const std::vector<Entry>& entries, unsigned threads = 128) {
  LazyTable table;
  Digits digits(1);
  for (const Entry& e : entries) {
    digits.at(0, 0, e.i) = e.digit;
    table.set(e.i, e.digit, e.point);
  }
  return run_multi(table, digits, threads, 1)[0][0];
}

TEST(MsmMulti, SpecialCasesOfOneThreadsSum) {
  auto rng = test_rng();
  const G1Affine p = random_g1(rng), q = random_g1(rng);
  const G1Affine minus_p = g1_affine_neg(p);

  // Thread 0 reads scalars 0, 128, 256. The same point twice takes the doubling branch
  // (ZZ = (2y)^2 exactly, since the other threads' sums are all at infinity).
  const xyzz_t doubled = single_window({{0, 1, p}, {128, 5, p}});
  EXPECT_EQ(to_g1(doubled), g1_times(p, 2));
  const mpz_class q_mod = fq_modulus();
  const mpz_class two_y = 2 * value_of(p.y) % q_mod;
  EXPECT_EQ(to_fq(doubled.ZZ), fq_of(two_y * two_y % q_mod));

  // A point and its negative cancel; a later entry restarts the sum as (x, y, 1, 1).
  EXPECT_TRUE(is_infinity(single_window({{0, 1, p}, {128, 2, minus_p}})));
  EXPECT_TRUE(same_bytes(single_window({{0, 1, p}, {128, 2, minus_p}, {256, 3, q}}), fresh(q)));

  // A (0, 0) entry under a non-zero digit adds nothing.
  {
    LazyTable table;
    Digits digits(1);
    digits.at(0, 0, 0) = 7;  // entry (0, 7) left as (0, 0)
    digits.at(0, 0, 128) = 3;
    table.set(128, 3, q);
    EXPECT_TRUE(same_bytes(run_multi(table, digits, 128, 1)[0][0], fresh(q)));
  }
  // (0, 1) is a real point and is added.
  EXPECT_EQ(to_g1(single_window({{0, 7, order_three_point()}, {128, 3, q}})), g1_add(order_three_point(), q));
  EXPECT_TRUE(same_bytes(single_window({{0, 7, order_three_point()}}), fresh(order_three_point())));
}

TEST(MsmMulti, SpecialCasesOfTheReduction) {
  auto rng = test_rng();
  const G1Affine p = random_g1(rng), q = random_g1(rng);
  // Threads 0 and 1 hold the same point: the first step doubles.
  EXPECT_EQ(to_g1(single_window({{0, 1, p}, {1, 1, p}})), g1_times(p, 2));
  // Threads 0 and 1 cancel; thread 0 then takes a copy of thread 2's sum.
  EXPECT_TRUE(same_bytes(single_window({{0, 1, p}, {1, 1, g1_affine_neg(p)}, {2, 9, q}}), fresh(q)));
  // Only thread 64 holds a point: it reaches row 0 by a copy in the last step.
  EXPECT_TRUE(same_bytes(single_window({{64, 4, p}}), fresh(p)));
  // Partial sums of threads 0 and 64 that are equal as points, in different coordinates.
  EXPECT_EQ(to_g1(single_window({{0, 1, p}, {128, 1, q}, {64, 1, q}, {192, 1, p}})), g1_times(g1_add(p, q), 2));
  // ... and opposite as points.
  EXPECT_TRUE(
      is_infinity(single_window({{0, 1, p}, {128, 1, q}, {64, 1, g1_affine_neg(q)}, {192, 1, g1_affine_neg(p)}})));
}

TEST(MsmMulti, AnyThreadCountGivesTheSameSum) {
  // The launch uses 128 threads; a power of two of any size, and (kept safe) a count that is
  // not one, sum the same window.
  auto rng = test_rng();
  std::vector<Entry> entries;
  G1Projective expected = g1_zero();
  for (int c = 0; c < 40; ++c) {
    const Entry e{rng() % kScalars, static_cast<uint16_t>(1 + rng() % 2047), random_g1(rng)};
    if (std::any_of(entries.begin(), entries.end(), [&](const Entry& o) { return o.i == e.i; })) continue;
    entries.push_back(e);
    g1_add_assign_mixed(expected, e.point);
  }
  for (unsigned threads : {1u, 2u, 32u, 128u, 256u, 96u, 100u}) {
    SCOPED_TRACE(threads);
    EXPECT_EQ(to_g1(single_window(entries, threads)), g1_to_affine(expected));
  }
}

// The CPU layer runs the first phase eight threads at a time on the field lanes; those sums
// must be the bytes of the per-thread loop, whatever the digits and thread count.
struct LanePattern {
  const char* name;
  unsigned zero_in;      // a digit is 0 with odds 1 / zero_in (0: never at random)
  bool zero_runs;        // and runs of up to 300 zero digits
  bool forced_specials;  // every third thread starts with doublings and cancellations
};

// Thread tau's k-th scalar is tau + k·threads.
std::size_t scalar_of(unsigned tau, unsigned k, unsigned threads) { return tau + std::size_t{k} * threads; }

void fill_lane_pattern(const LanePattern& pattern, unsigned threads, std::mt19937_64& rng, LazyTable& table,
                       Digits& digits) {
  // A small pool of points, negatives and the order-three point among them, so that sums
  // also meet entries equal or opposite to themselves by chance.
  std::vector<G1Affine> pool;
  for (int c = 0; c < 12; ++c) {
    pool.push_back(random_g1(rng));
    pool.push_back(g1_affine_neg(pool.back()));
  }
  pool.push_back(order_three_point());

  std::size_t run_end = 0;
  for (std::size_t i = 0; i < kScalars; ++i) {
    if (pattern.zero_runs && i >= run_end && rng() % 8 == 0) run_end = i + 1 + rng() % 300;
    if (i < run_end) continue;
    if (pattern.zero_in != 0 && rng() % pattern.zero_in == 0) continue;
    const auto d = static_cast<uint16_t>(1 + rng() % (kMultiples - 1));
    digits.at(0, 0, i) = d;
    // One non-zero digit in eight reads an entry left as (0, 0), which adds nothing.
    if (rng() % 8 != 0) table.set(i, d, pool[rng() % pool.size()]);
  }

  if (!pattern.forced_specials) return;
  // From step tau % 5 on (earlier steps zero, so the sum starts at infinity): p, p (the
  // doubling of a fresh sum), q, -(2p + q) (back to infinity), r (a fresh start), r, 2r (the
  // doubling of a sum in other coordinates), -4r (infinity again); then the random digits.
  for (unsigned tau = 0; tau < threads; tau += 3) {
    const G1Affine p = random_g1(rng), q = random_g1(rng), r = random_g1(rng);
    const std::vector<G1Affine> script = {
        p, p, q, g1_affine_neg(g1_add(g1_times(p, 2), q)), r, r, g1_times(r, 2), g1_affine_neg(g1_times(r, 4))};
    const unsigned start = tau % 5;
    for (unsigned k = 0; k < start + script.size(); ++k) {
      const std::size_t i = scalar_of(tau, k, threads);
      if (i >= kScalars) break;
      if (k < start) {
        digits.at(0, 0, i) = 0;
        continue;
      }
      const auto d = static_cast<uint16_t>(1 + rng() % (kMultiples - 1));
      digits.at(0, 0, i) = d;
      table.set(i, d, script[k - start]);
    }
  }
}

TEST(MsmMultiLanes, ThreadSumsAreTheBytesOfThePerThreadLoop) {
  const LanePattern patterns[] = {
      {"random digits, a quarter of them zero", 4, false, false},
      {"runs of zero digits", 3, true, false},
      {"mostly zero digits", 0, true, false},
      {"doublings and returns to infinity", 4, false, true},
      {"doublings and returns to infinity among runs of zeros", 2, true, true},
  };
  auto rng = test_rng();
  for (const LanePattern& pattern : patterns) {
    for (unsigned threads : {1u, 7u, 8u, 9u, 64u, 100u, 128u, 256u}) {
      SCOPED_TRACE(::testing::Message() << pattern.name << ", " << threads << " threads");
      LazyTable table;
      Digits digits(1);
      fill_lane_pattern(pattern, threads, rng, table, digits);
      std::vector<xyzz_t> lanes(threads, unwritten()), scalar(threads, unwritten());
      msm_multi_host::thread_sums(table.data(), digits.values.data(), threads, lanes.data());
      msm_multi_host::thread_sums_scalar(table.data(), digits.values.data(), threads, scalar.data());
      unsigned finite = 0;
      for (unsigned tau = 0; tau < threads; ++tau) {
        EXPECT_TRUE(same_bytes(lanes[tau], scalar[tau])) << "thread " << tau;
        finite += is_infinity(scalar[tau]) ? 0 : 1;
      }
      EXPECT_GT(finite, 0u);  // the comparison is not between empty sums only
    }
  }
}

TEST(MsmMultiLanes, ForcedSpecialsTakeTheirBranches) {
  // The scripted sequence really doubles and cancels: a thread running only the script
  // (8 steps, nothing after) ends at infinity, and one stopped after the first doubling of
  // a fresh sum holds 2p with ZZ = (2y)^2, in every lane position of a group of eight.
  auto rng = test_rng();
  const G1Affine p = random_g1(rng), q = random_g1(rng), r = random_g1(rng);
  const std::vector<G1Affine> script = {
      p, p, q, g1_affine_neg(g1_add(g1_times(p, 2), q)), r, r, g1_times(r, 2), g1_affine_neg(g1_times(r, 4))};
  const mpz_class q_mod = fq_modulus();
  const mpz_class two_y = 2 * value_of(p.y) % q_mod;
  constexpr unsigned kThreads = 16;
  for (unsigned steps : {2u, 4u, 6u, 8u}) {
    SCOPED_TRACE(steps);
    LazyTable table;
    Digits digits(1);
    for (unsigned tau = 0; tau < kThreads; ++tau)
      for (unsigned k = 0; k < steps; ++k) {
        const std::size_t i = scalar_of(tau, k, kThreads);
        digits.at(0, 0, i) = static_cast<uint16_t>(k + 1);
        table.set(i, static_cast<uint16_t>(k + 1), script[k]);
      }
    std::vector<xyzz_t> sums(kThreads, unwritten());
    msm_multi_host::thread_sums(table.data(), digits.values.data(), kThreads, sums.data());
    for (unsigned tau = 0; tau < kThreads; ++tau) {
      SCOPED_TRACE(tau);
      if (steps == 2) {
        EXPECT_EQ(to_g1(sums[tau]), g1_times(p, 2));
        EXPECT_EQ(to_fq(sums[tau].ZZ), fq_of(two_y * two_y % q_mod));
      } else if (steps == 6) {
        EXPECT_EQ(to_g1(sums[tau]), g1_times(r, 2));
      } else {
        EXPECT_TRUE(is_infinity(sums[tau]));
      }
    }
  }
}

}  // namespace
}  // namespace zuro::testing
