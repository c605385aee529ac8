#include "commit/msm/msm_batch_add.h"

#include <vector>

#include "base/invariant_stop.h"
#include "curve/batch_add.h"
#include "field/fq.h"
#include "field/fq_lanes8.h"

namespace zuro {
namespace {

// Every cache line of a point: it spans two or three of them.
inline void prefetch_point(const G1Affine* p) {
  __builtin_prefetch(p);
  __builtin_prefetch(reinterpret_cast<const char*>(p) + 64);
  __builtin_prefetch(reinterpret_cast<const char*>(p) + sizeof(G1Affine) - 1);
}

// How many pairs ahead the registration loops fetch their points: the reads are scattered
// over more memory than the core's caches hold, and a pair's arithmetic waits for them.
constexpr std::size_t kPrefetchAhead = 4;

Fq inverse_of_batch_product(const Fq& acc) {
  auto inv = fq_inverse(acc);
  if (!inv) stop_on_broken_invariant("batched affine addition: the product of the denominators is zero");
  return *inv;
}

void check_in_place_pairs(std::span<G1Affine> points, std::span<const BatchAddPair> pairs) {
  for (const auto& pair : pairs) {
    if (pair.first >= points.size()) stop_on_index_out_of_bounds(points.size(), pair.first);
    if (pair.second >= points.size()) stop_on_index_out_of_bounds(points.size(), pair.second);
    if (pair.first == pair.second) stop_on_broken_invariant("batched affine addition: a pair names one point twice");
  }
}

void check_write_pairs(std::span<const G1Affine> bases, std::span<const BatchAddPair> pairs) {
  for (const auto& pair : pairs) {
    if (pair.first >= bases.size()) stop_on_index_out_of_bounds(bases.size(), pair.first);
    if (pair.second != kCopyPoint && pair.second >= bases.size())
      stop_on_index_out_of_bounds(bases.size(), pair.second);
  }
}

#ifdef ZURO_FIELD_FQ_LANES8

using fq_lanes8::Fq8;

// Additions a := a + b of distinct x, neither at infinity, eight at a time: lane i of group g
// takes the (8g + i)-th such pair, so every lane runs its own chain of the shared-inversion
// trick. The rest (equal x, infinity, and everything in batches of very few pairs) runs the
// scalar chain of curve/batch_add.h; all chains share one inversion. The sums are those of the
// scalar code: affine coordinates are unique and every value leaves fully reduced.
class LaneBatch {
 public:
  // In place, every b is a point of the caller's that the scalar chain may rewrite; otherwise
  // the b's are bases and the scalar chain gets copies.
  void clear(bool in_place) {
    in_place_ = in_place;
    lane_src_.clear();
    lane_a_.clear();
    lane_b_.clear();
    scalar_a_.clear();
    scalar_b_.clear();
  }
  // a := a + b once run() is called; b is left as the scalar code leaves it.
  void add_pair(G1Affine& a, G1Affine& b) {
    if (is_lane_pair(a, b)) {
      add_lane_pair(a, b, a);
    } else {
      add_scalar_pair(&a, &b);
    }
  }

  // Whether the pair runs on the lanes: distinct x, neither at infinity.
  static bool is_lane_pair(const G1Affine& a, const G1Affine& b) { return !a.infinity && !b.infinity && a.x != b.x; }

  // out := a + b once run() is called, for a lane pair; a and b are only read, so they may be
  // the caller's bases, and out may be a itself.
  void add_lane_pair(const G1Affine& a, const G1Affine& b, G1Affine& out) {
    out.infinity = false;
    lane_src_.push_back(&a);
    lane_a_.push_back(&out);
    lane_b_.push_back(&b);
  }

  // a := a + b once run() is called, on the scalar chain, which rewrites b.
  void add_scalar_pair(G1Affine* a, G1Affine* b) {
    scalar_a_.push_back(a);
    scalar_b_.push_back(b);
  }

  void run() {
    // A last, partial group is filled up with repeats of its first pair: the repeats compute
    // and store the same bytes again. With very few pairs, the scalar chain alone is cheaper
    // than combining the lanes' products for the inversion.
    std::size_t groups = lane_a_.size() / 8;
    const std::size_t rest = lane_a_.size() % 8;
    if (rest != 0 && lane_a_.size() >= kMinLanePairs) {
      for (std::size_t k = rest; k < 8; ++k) {
        lane_src_.push_back(lane_src_[8 * groups]);
        lane_a_.push_back(lane_a_[8 * groups]);
        lane_b_.push_back(lane_b_[8 * groups]);
      }
      ++groups;
    } else {
      scalar_copies_.resize(lane_a_.size() - 8 * groups);
      for (std::size_t k = 8 * groups; k < lane_a_.size(); ++k) {
        if (in_place_) {
          // b is a point of the caller's, named by a non-const span.
          add_scalar_pair(lane_a_[k], const_cast<G1Affine*>(lane_b_[k]));
        } else {
          *lane_a_[k] = *lane_src_[k];
          scalar_copies_[k - 8 * groups] = *lane_b_[k];
          add_scalar_pair(lane_a_[k], &scalar_copies_[k - 8 * groups]);
        }
      }
    }
    Fq acc = kFqOne;
    for (std::size_t k = 0; k < scalar_a_.size(); ++k)
      g1_batch_add_accumulate(*scalar_a_[k], *scalar_b_[k], kFqHalf, acc);
    Fq inv;
    if (groups == 0) {
      inv = inverse_of_batch_product(acc);
    } else {
      accumulate_lanes(groups);
      inv = invert_with_lanes(acc);
    }
    for (std::size_t k = scalar_a_.size(); k-- > 0;) g1_batch_add_finish(*scalar_a_[k], *scalar_b_[k], inv);
    if (groups > 0) finish_lanes(groups);
  }

 private:
  static constexpr std::size_t kMinLanePairs = 6;

  // Per group: (ya - yb) times the lane's earlier product (lazy), xa, and b's coordinates.
  struct Group {
    Fq8 dy_acc, ax, bx, by;
  };

  static Fq8 gather(const G1Affine* const* p, bool y) {
    const Fq* c[8];
    for (int i = 0; i < 8; ++i) c[i] = y ? &p[i]->y : &p[i]->x;
    return fq_lanes8::load(c);
  }

  void accumulate_lanes(std::size_t groups) {
    groups_.resize(groups);
    acc8_ = fq_lanes8::broadcast(kFqOne);
    for (std::size_t g = 0; g < groups; ++g) {
      const G1Affine* const* a = &lane_src_[8 * g];
      const G1Affine* const* b = &lane_b_[8 * g];
      Group& grp = groups_[g];
      grp.bx = gather(b, false);
      grp.by = gather(b, true);
      grp.ax = gather(a, false);
      // Products of products and differences stay lazy (below 2q); only what is stored or
      // subtracted from is reduced.
      const Fq8 dx = fq_lanes8::sub_lazy<1>(grp.ax, grp.bx);
      grp.dy_acc = fq_lanes8::mul_lazy(fq_lanes8::sub_lazy<1>(gather(a, true), grp.by), acc8_);
      acc8_ = fq_lanes8::mul_lazy(acc8_, dx);
    }
    acc8_ = fq_lanes8::reduce(acc8_);
  }

  // One inversion for the scalar chain's product and the eight lane products; leaves the
  // lanes' inverses in acc8_ and returns the scalar chain's.
  Fq invert_with_lanes(const Fq& scalar_acc) {
    Fq v[9];
    fq_lanes8::store(v, acc8_);
    v[8] = scalar_acc;
    Fq prefix[9];
    prefix[0] = v[0];
    for (int i = 1; i < 9; ++i) prefix[i] = fq_mul(prefix[i - 1], v[i]);
    Fq inv = inverse_of_batch_product(prefix[8]);
    Fq out[9];
    for (int i = 8; i > 0; --i) {
      out[i] = fq_mul(inv, prefix[i - 1]);
      fq_mul_assign(inv, v[i]);
    }
    out[0] = inv;
    acc8_ = fq_lanes8::load(out);
    return out[8];
  }

  void finish_lanes(std::size_t groups) {
    Fq8 inv = acc8_;
    for (std::size_t g = groups; g-- > 0;) {
      const Group& grp = groups_[g];
      const Fq8 lambda = fq_lanes8::mul_lazy(grp.dy_acc, inv);
      inv = fq_lanes8::mul_lazy(inv, fq_lanes8::sub_lazy<1>(grp.ax, grp.bx));
      const Fq8 s = fq_lanes8::add(grp.ax, grp.bx);
      const Fq8 x = fq_lanes8::sub(fq_lanes8::square(lambda), s);
      const Fq8 y = fq_lanes8::sub(fq_lanes8::mul(fq_lanes8::sub_lazy<1>(grp.bx, x), lambda), grp.by);
      Fq* px[8];
      Fq* py[8];
      for (int i = 0; i < 8; ++i) {
        px[i] = &lane_a_[8 * g + i]->x;
        py[i] = &lane_a_[8 * g + i]->y;
      }
      fq_lanes8::store(px, x);
      fq_lanes8::store(py, y);
    }
  }

  // Lane pairs read lane_src_ and lane_b_ and write lane_a_.
  std::vector<const G1Affine*> lane_src_;
  std::vector<G1Affine*> lane_a_;
  std::vector<const G1Affine*> lane_b_;
  std::vector<G1Affine> scalar_copies_;
  bool in_place_ = true;
  std::vector<G1Affine*> scalar_a_;
  std::vector<G1Affine*> scalar_b_;
  std::vector<Group> groups_;
  Fq8 acc8_;
};

LaneBatch& lane_batch(bool in_place) {
  thread_local LaneBatch batch;
  batch.clear(in_place);
  return batch;
}

#endif

}  // namespace

#ifdef ZURO_FIELD_FQ_LANES8

void batch_add_write(std::span<const G1Affine> bases, std::span<const BatchAddPair> pairs,
                     std::vector<G1Affine>& points, std::vector<G1Affine>& scratch) {
  const std::size_t n = pairs.size();
  if (n == 0) return;
  check_write_pairs(bases, pairs);
  const std::size_t start = points.size();
  points.resize(start + n);
  // The scalar chain's b's go to scratch, as it may rewrite them; reserved first so that the
  // pointers into it stay put.
  scratch.clear();
  scratch.reserve(n);
  LaneBatch& batch = lane_batch(false);
  for (std::size_t i = 0; i < n; ++i) {
    if (i + kPrefetchAhead < n) {
      prefetch_point(&bases[pairs[i + kPrefetchAhead].first]);
      if (pairs[i + kPrefetchAhead].second != kCopyPoint) prefetch_point(&bases[pairs[i + kPrefetchAhead].second]);
    }
    G1Affine& out = points[start + i];
    const G1Affine& a = bases[pairs[i].first];
    if (pairs[i].second == kCopyPoint) {
      out = a;
      continue;
    }
    // Lane pairs read the bases where they are; the scalar chain works on copies.
    const G1Affine& b = bases[pairs[i].second];
    if (LaneBatch::is_lane_pair(a, b)) {
      batch.add_lane_pair(a, b, out);
    } else {
      out = a;
      scratch.push_back(b);
      batch.add_scalar_pair(&out, &scratch.back());
    }
  }
  batch.run();
  scratch.clear();
}

void batch_add_in_place(std::span<G1Affine> points, std::span<const BatchAddPair> pairs) {
  const std::size_t n = pairs.size();
  if (n == 0) return;
  check_in_place_pairs(points, pairs);
  LaneBatch& batch = lane_batch(true);
  for (std::size_t i = 0; i < n; ++i) {
    if (i + kPrefetchAhead < n) {
      prefetch_point(&points[pairs[i + kPrefetchAhead].first]);
      prefetch_point(&points[pairs[i + kPrefetchAhead].second]);
    }
    batch.add_pair(points[pairs[i].first], points[pairs[i].second]);
  }
  batch.run();
}

#else

void batch_add_write(std::span<const G1Affine> bases, std::span<const BatchAddPair> pairs,
                     std::vector<G1Affine>& points, std::vector<G1Affine>& scratch) {
  const std::size_t n = pairs.size();
  if (n == 0) return;
  check_write_pairs(bases, pairs);
  const std::size_t start = points.size();
  scratch.clear();
  Fq acc = kFqOne;
  for (std::size_t i = 0; i < n; ++i) {
    if (i + 1 < n) {
      prefetch_point(&bases[pairs[i + 1].first]);
      if (pairs[i + 1].second != kCopyPoint) prefetch_point(&bases[pairs[i + 1].second]);
    }
    points.push_back(bases[pairs[i].first]);
    if (pairs[i].second == kCopyPoint) continue;
    scratch.push_back(bases[pairs[i].second]);
    g1_batch_add_accumulate(points.back(), scratch.back(), kFqHalf, acc);
  }
  Fq inv = inverse_of_batch_product(acc);
  // Only the pair additions left a scratch point; copies are already final.
  std::size_t s = scratch.size();
  for (std::size_t i = n; i-- > 0;) {
    if (pairs[i].second == kCopyPoint) continue;
    g1_batch_add_finish(points[start + i], scratch[--s], inv);
  }
  scratch.clear();
}

void batch_add_in_place(std::span<G1Affine> points, std::span<const BatchAddPair> pairs) {
  const std::size_t n = pairs.size();
  if (n == 0) return;
  check_in_place_pairs(points, pairs);
  Fq acc = kFqOne;
  for (std::size_t i = 0; i < n; ++i) {
    if (i + 1 < n) {
      prefetch_point(&points[pairs[i + 1].first]);
      prefetch_point(&points[pairs[i + 1].second]);
    }
    g1_batch_add_accumulate(points[pairs[i].first], points[pairs[i].second], kFqHalf, acc);
  }
  Fq inv = inverse_of_batch_product(acc);
  for (std::size_t i = n; i-- > 0;) {
    if (i > 0) {
      prefetch_point(&points[pairs[i - 1].first]);
      prefetch_point(&points[pairs[i - 1].second]);
    }
    g1_batch_add_finish(points[pairs[i].first], points[pairs[i].second], inv);
  }
}

#endif

}  // namespace zuro
