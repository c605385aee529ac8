// The eight-lane radix-2^52 base-field arithmetic against the scalar `Fq` routines, on edge
// values where carries, the short last reduction round and the final subtraction matter, and
// against GMP for the lazy (unreduced) operands the products accept.
#include "field/fq_lanes8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "support/gmp_oracle.h"
#include "support/test_rng.h"

namespace zuro {
namespace {

#ifdef ZURO_FIELD_FQ_LANES8

using fq_lanes8::Fq8;

Fq held(const mpz_class& v) { return Fq{testing::from_mpz<6>(v).limbs}; }
mpz_class held_value(const Fq& a) { return testing::to_mpz(Uint384{a.limbs}); }

// Distinct reduced elements, edges first, padded with random ones to a multiple of eight.
std::vector<Fq> edge_values() {
  const mpz_class q = testing::fq_modulus();
  const mpz_class one = 1;
  // Held (Montgomery) integers are what the lanes see, so the edges are set on those.
  const std::vector<mpz_class> held_values = {
      0,
      1,
      2,
      q - 1,
      q - 2,
      (q - 1) / 2,
      (q + 1) / 2,
      one << 376,              // the highest power of two below q
      (one << 376) - 1,        // 376 bits all set
      q - (one << 52),         // borrows across the low limb
      (one << 52) - 1,         // a full low limb
      one << 52,               // the first bit of the second limb
      (one << 364) - 1,        // seven full limbs, empty top limb
      one << 364,              // the first bit of the top limb
      q - (one << 364),        // q with its top limb's lowest bit cleared
      (one << 384) % q,        // one
      q - (one << 384) % q,    // minus one
      (one << 768) % q,        // R^2, the held form of R
      (one << 416) % q,        // 2^416, the radix-2^52 analogue of R
      (one << 32) % q,         // the ratio of the two
      ((one << 384) - 1) % q,  // all 384 bits set, reduced
      q - ((one << 20) - 1),   // low 20 bits only, the short round's width
  };
  std::vector<Fq> v;
  for (const mpz_class& h : held_values) v.push_back(held(h));
  testing::TestRng rng = testing::test_rng("edges");
  while (v.size() % 8 != 0 || v.size() < 32) v.push_back(testing::random_fq(rng));
  return v;
}

std::array<Fq, 8> window(const std::vector<Fq>& values, std::size_t start, std::size_t step = 1) {
  std::array<Fq, 8> out;
  for (std::size_t i = 0; i < 8; ++i) out[i] = values[(start + i * step) % values.size()];
  return out;
}

std::array<Fq, 8> stored(const Fq8& x) {
  std::array<Fq, 8> out;
  fq_lanes8::store(out.data(), x);
  return out;
}

struct BinaryCase {
  const char* name;
  std::function<Fq8(const Fq8&, const Fq8&)> lanes;
  std::function<Fq(const Fq&, const Fq&)> scalar;
};

struct UnaryCase {
  const char* name;
  std::function<Fq8(const Fq8&)> lanes;
  std::function<Fq(const Fq&)> scalar;
};

const std::vector<BinaryCase>& binary_cases() {
  static const std::vector<BinaryCase> cases = {
      {"add", fq_lanes8::add,
       [](Fq a, const Fq& b) {
         fq_add_assign(a, b);
         return a;
       }},
      {"sub", fq_lanes8::sub,
       [](Fq a, const Fq& b) {
         fq_sub_assign(a, b);
         return a;
       }},
      {"mul", fq_lanes8::mul, [](const Fq& a, const Fq& b) { return fq_mul(a, b); }},
  };
  return cases;
}

const std::vector<UnaryCase>& unary_cases() {
  static const std::vector<UnaryCase> cases = {
      {"square", fq_lanes8::square, fq_square},
      {"dbl", fq_lanes8::dbl,
       [](Fq a) {
         fq_double_in_place(a);
         return a;
       }},
      {"neg", fq_lanes8::neg, fq_neg},
  };
  return cases;
}

// Every ordered pair of edge values meets in some lane, each vector with eight distinct lanes.
TEST(FqLanes8, BinaryOperationsAgreeWithScalarOnEdges) {
  const std::vector<Fq> values = edge_values();
  for (const BinaryCase& c : binary_cases()) {
    for (std::size_t xi = 0; xi < values.size(); xi += 8) {
      for (std::size_t shift = 0; shift < values.size(); ++shift) {
        const std::array<Fq, 8> x = window(values, xi), y = window(values, xi + shift);
        const std::array<Fq, 8> got = stored(c.lanes(fq_lanes8::load(x.data()), fq_lanes8::load(y.data())));
        for (int i = 0; i < 8; ++i) {
          ASSERT_EQ(got[i], c.scalar(x[i], y[i])) << c.name << " x=" << held_value(x[i]).get_str(16)
                                                  << " y=" << held_value(y[i]).get_str(16) << " lane " << i;
        }
      }
    }
  }
}

TEST(FqLanes8, UnaryOperationsAgreeWithScalarOnEdges) {
  const std::vector<Fq> values = edge_values();
  for (const UnaryCase& c : unary_cases()) {
    for (std::size_t xi = 0; xi < values.size(); ++xi) {
      const std::array<Fq, 8> x = window(values, xi);
      const std::array<Fq, 8> got = stored(c.lanes(fq_lanes8::load(x.data())));
      for (int i = 0; i < 8; ++i) {
        ASSERT_EQ(got[i], c.scalar(x[i])) << c.name << " x=" << held_value(x[i]).get_str(16) << " lane " << i;
      }
    }
  }
}

// Chains of random operations, so results of the lanes feed the lanes again.
TEST(FqLanes8, RandomChainsAgreeWithScalar) {
  testing::TestRng rng = testing::test_rng();
  for (int round = 0; round < 200; ++round) {
    std::array<Fq, 8> x, y;
    for (auto& v : x) v = testing::random_fq(rng);
    for (auto& v : y) v = testing::random_fq(rng);
    Fq8 vx = fq_lanes8::load(x.data());
    const Fq8 vy = fq_lanes8::load(y.data());
    for (int step = 0; step < 12; ++step) {
      const std::size_t pick = rng() % (binary_cases().size() + unary_cases().size());
      std::string name;
      if (pick < binary_cases().size()) {
        const BinaryCase& c = binary_cases()[pick];
        vx = c.lanes(vx, vy);
        for (int i = 0; i < 8; ++i) x[i] = c.scalar(x[i], y[i]);
        name = c.name;
      } else {
        const UnaryCase& c = unary_cases()[pick - binary_cases().size()];
        vx = c.lanes(vx);
        for (auto& v : x) v = c.scalar(v);
        name = c.name;
      }
      ASSERT_EQ(stored(vx), x) << "round " << round << " step " << step << " " << name;
    }
  }
}

// Lane i of x as an integer, after checking that every limb is normalised.
mpz_class lane_value(const Fq8& x, int i) {
  mpz_class v = 0;
  for (int k = 7; k >= 0; --k) {
    alignas(64) uint64_t limbs[8];
    _mm512_store_si512(limbs, x.l[k]);
    EXPECT_LE(limbs[i], fq_lanes8::kMask52) << "limb " << k << " lane " << i;
    v = (v << 52) + mpz_class(static_cast<unsigned long>(limbs[i]));
  }
  return v;
}

// Unreduced but normalised operands up to 2^380 through the products, against GMP: the result
// is a b / 2^384 mod q, reduced; the lazy products give the same residue, normalised and
// below 2q.
TEST(FqLanes8, ProductsAcceptLazyOperandsBelow2To380) {
  const mpz_class q = testing::fq_modulus();
  const mpz_class one = 1;
  const mpz_class top = (one << 380) - 1;
  std::vector<mpz_class> held_values = {top,          q,     2 * q, 8 * q, 9 * q - 1,        one << 379, top - q,
                                        (one << 377), q + 1, 0,     1,     top - (one << 52)};
  // a b and a a leave limb 2 at 2^52 or above until the final normalisation, which random
  // operands almost never do: with limbs 0 to 3 zero no reduction round adds anything, column 9
  // carries and the low 20 bits of column 10 are within that carry of all ones
  // (tests/reference/lazy_product_carry.py).
  const mpz_class carry_a = (((one << 52) - 1) << 208) + (one << 286);
  const mpz_class carry_b = ((one << 46) - 1) << 208;
  held_values.insert(held_values.end(), {carry_a, carry_b});
  testing::TestRng rng = testing::test_rng();
  gmp_randclass gmp_rng(gmp_randinit_default);
  gmp_rng.seed(static_cast<unsigned long>(rng()));
  while (held_values.size() % 8 != 0 || held_values.size() < 24) held_values.push_back(gmp_rng.get_z_bits(380));
  mpz_class r_inv;
  const mpz_class r = one << 384;
  mpz_invert(r_inv.get_mpz_t(), r.get_mpz_t(), q.get_mpz_t());

  // Values up to 2^380 do not fit an `Fq`, so the lanes are filled limb by limb.
  const auto vector_of = [&](std::size_t start) {
    alignas(64) uint64_t limbs[8][8];
    for (int i = 0; i < 8; ++i) {
      const mpz_class& v = held_values[(start + i) % held_values.size()];
      for (int k = 0; k < 8; ++k) limbs[k][i] = mpz_class((v >> (52 * k)) & mpz_class(fq_lanes8::kMask52)).get_ui();
    }
    Fq8 x;
    for (int k = 0; k < 8; ++k) x.l[k] = _mm512_load_si512(limbs[k]);
    return x;
  };
  for (std::size_t xi = 0; xi < held_values.size(); xi += 8) {
    for (std::size_t shift = 0; shift < held_values.size(); ++shift) {
      const Fq8 vx = vector_of(xi), vy = vector_of(xi + shift);
      const std::array<Fq, 8> product = stored(fq_lanes8::mul(vx, vy)), sq = stored(fq_lanes8::square(vx));
      const Fq8 lazy_product = fq_lanes8::mul_lazy(vx, vy), lazy_square = fq_lanes8::square_lazy(vx);
      for (std::size_t i = 0; i < 8; ++i) {
        const mpz_class& a = held_values[(xi + i) % held_values.size()];
        const mpz_class& b = held_values[(xi + shift + i) % held_values.size()];
        const mpz_class want_product = a * b * r_inv % q, want_square = a * a * r_inv % q;
        ASSERT_EQ(held_value(product[i]), want_product) << a.get_str(16) << " * " << b.get_str(16);
        ASSERT_EQ(held_value(sq[i]), want_square) << a.get_str(16);
        const int lane = static_cast<int>(i);
        for (const auto& [got, want] : {std::pair{lane_value(lazy_product, lane), want_product},
                                        std::pair{lane_value(lazy_square, lane), want_square}}) {
          ASSERT_LT(got, 2 * q) << a.get_str(16) << ", " << b.get_str(16);
          ASSERT_EQ(got % q, want) << a.get_str(16) << ", " << b.get_str(16);
        }
      }
    }
  }
}

// The lazy operations against the reduced ones on the edge values and on their own results:
// every result is normalised, below its bound, and reduces to the scalar routine's bytes.
struct LazyCase {
  const char* name;
  std::function<Fq8(const Fq8&, const Fq8&)> lanes;
  std::function<Fq(const Fq&, const Fq&)> scalar;
  // Bound of the result in multiples of q for operands below 2q.
  int bound;
};

TEST(FqLanes8, LazyOperationsStayBoundedAndReduceToTheScalarBytes) {
  const auto sub_scalar = [](Fq a, const Fq& b) {
    fq_sub_assign(a, b);
    return a;
  };
  const auto add_scalar = [](Fq a, const Fq& b) {
    fq_add_assign(a, b);
    return a;
  };
  const std::vector<LazyCase> cases = {
      {"mul_lazy", fq_lanes8::mul_lazy, [](const Fq& a, const Fq& b) { return fq_mul(a, b); }, 2},
      {"square_lazy", [](const Fq8& a, const Fq8&) { return fq_lanes8::square_lazy(a); },
       [](const Fq& a, const Fq&) { return fq_square(a); }, 2},
      {"add_lazy", fq_lanes8::add_lazy, add_scalar, 4},
      {"sub_lazy<2>", fq_lanes8::sub_lazy<2>, sub_scalar, 4},
      {"sub_lazy<4>", fq_lanes8::sub_lazy<4>, sub_scalar, 6},
  };
  const mpz_class q = testing::fq_modulus();
  const std::vector<Fq> values = edge_values();
  // Operands: the reduced values and lazy forms of them in [q, 2q) (sub_lazy<1> of x and 0).
  const Fq8 zero = fq_lanes8::broadcast(kFqZero);
  for (const LazyCase& c : cases) {
    for (std::size_t xi = 0; xi < values.size(); xi += 8) {
      for (std::size_t shift = 0; shift < values.size(); ++shift) {
        const std::array<Fq, 8> x = window(values, xi), y = window(values, xi + shift);
        const Fq8 vx = fq_lanes8::load(x.data()), vy = fq_lanes8::load(y.data());
        for (int form = 0; form < 4; ++form) {
          const Fq8 lx = form & 1 ? fq_lanes8::sub_lazy<1>(vx, zero) : vx;
          const Fq8 ly = form & 2 ? fq_lanes8::sub_lazy<1>(vy, zero) : vy;
          const Fq8 got = c.lanes(lx, ly);
          const std::array<Fq, 8> reduced = stored(fq_lanes8::reduce(
              c.bound <= 2 ? got : fq_lanes8::mul_lazy(got, fq_lanes8::broadcast(held((mpz_class(1) << 384) % q)))));
          for (int i = 0; i < 8; ++i) {
            ASSERT_LT(lane_value(got, i), c.bound * q) << c.name << " form " << form << " lane " << i;
            ASSERT_EQ(reduced[i], c.scalar(x[i], y[i]))
                << c.name << " form " << form << " x=" << held_value(x[i]).get_str(16)
                << " y=" << held_value(y[i]).get_str(16) << " lane " << i;
          }
        }
      }
    }
  }
}

// reduce takes every normalised value below 2q to its residue, including q .. q + 2, 2^377 - 1
// and 2q - 1.
TEST(FqLanes8, ReduceTakesLazyValuesToTheirResidue) {
  const mpz_class q = testing::fq_modulus();
  const std::vector<mpz_class> lazy = {
      0, 1, q - 1, q, q + 1, q + 2, 2 * q - 1, 2 * q - 2, q + (mpz_class(1) << 52), (mpz_class(1) << 377) - 1};
  alignas(64) uint64_t limbs[8][8];
  for (std::size_t start = 0; start < lazy.size(); ++start) {
    for (int i = 0; i < 8; ++i) {
      const mpz_class& v = lazy[(start + i) % lazy.size()];
      for (int k = 0; k < 8; ++k) limbs[k][i] = mpz_class((v >> (52 * k)) & mpz_class(fq_lanes8::kMask52)).get_ui();
    }
    Fq8 x;
    for (int k = 0; k < 8; ++k) x.l[k] = _mm512_load_si512(limbs[k]);
    const std::array<Fq, 8> got = stored(fq_lanes8::reduce(x));
    for (int i = 0; i < 8; ++i) {
      const mpz_class& v = lazy[(start + i) % lazy.size()];
      ASSERT_EQ(held_value(got[i]), v % q) << v.get_str(16) << " lane " << i;
    }
  }
}

// Loading and storing move bytes only: any 48-byte pattern below 2^384 comes back unchanged,
// from consecutive elements and through pointers in any order, and a store writes nothing
// beside its eight elements.
TEST(FqLanes8, LoadAndStoreRoundTripByteForByte) {
  testing::TestRng rng = testing::test_rng();
  for (int round = 0; round < 50; ++round) {
    // Arbitrary words, not only reduced elements: the layout must not depend on the values.
    std::array<Fq, 8> in;
    for (auto& v : in)
      for (auto& w : v.limbs) w = rng();
    std::array<Fq, 10> out;
    for (Fq& v : out) v.limbs.fill(0xa5a5a5a5a5a5a5a5);
    fq_lanes8::store(out.data() + 1, fq_lanes8::load(in.data()));
    ASSERT_EQ(std::memcmp(out.data() + 1, in.data(), sizeof(in)), 0) << round;
    for (const Fq* guard : {&out[0], &out[9]}) {
      for (uint64_t w : guard->limbs) ASSERT_EQ(w, 0xa5a5a5a5a5a5a5a5) << round;
    }

    // Lane i reads in[perm[i]] and writes to slot[perm2[i]].
    std::array<int, 8> perm = {0, 1, 2, 3, 4, 5, 6, 7}, perm2 = perm;
    std::shuffle(perm.begin(), perm.end(), rng);
    std::shuffle(perm2.begin(), perm2.end(), rng);
    const Fq* sources[8];
    std::array<Fq, 8> scattered{};
    Fq* targets[8];
    for (int i = 0; i < 8; ++i) {
      sources[i] = &in[perm[i]];
      targets[i] = &scattered[perm2[i]];
    }
    const Fq8 x = fq_lanes8::load(sources);
    const std::array<Fq, 8> lanes = stored(x);
    for (int i = 0; i < 8; ++i) ASSERT_EQ(lanes[i], in[perm[i]]) << round << " lane " << i;
    fq_lanes8::store(targets, x);
    for (int i = 0; i < 8; ++i) ASSERT_EQ(scattered[perm2[i]], in[perm[i]]) << round << " lane " << i;
  }
}

TEST(FqLanes8, BroadcastFillsEveryLane) {
  for (const Fq& a : edge_values()) {
    const std::array<Fq, 8> got = stored(fq_lanes8::broadcast(a));
    for (int i = 0; i < 8; ++i) ASSERT_EQ(got[i], a) << held_value(a).get_str(16) << " lane " << i;
  }
}

// Select takes lane by lane from the operand its mask bit names; is_zero finds exactly the
// zero lanes, including zero in the lowest or highest limb position of its neighbours.
TEST(FqLanes8, SelectAndIsZeroWorkLaneByLane) {
  const std::vector<Fq> values = edge_values();
  const std::array<Fq, 8> a = window(values, 0), b = window(values, 8);
  const Fq8 va = fq_lanes8::load(a.data()), vb = fq_lanes8::load(b.data());
  for (unsigned mask : {0x00u, 0xffu, 0x01u, 0x80u, 0x5au, 0xa5u, 0x3cu}) {
    const std::array<Fq, 8> got = stored(fq_lanes8::select(static_cast<__mmask8>(mask), va, vb));
    for (int i = 0; i < 8; ++i) ASSERT_EQ(got[i], (mask >> i) & 1 ? b[i] : a[i]) << mask << " lane " << i;

    std::array<Fq, 8> with_zeros = b;
    for (int i = 0; i < 8; ++i)
      if ((mask >> i) & 1) with_zeros[i] = kFqZero;
    EXPECT_EQ(fq_lanes8::is_zero(fq_lanes8::load(with_zeros.data())), mask) << mask;
  }
  // One bit set in a single limb position is not zero.
  const mpz_class one = 1;
  std::array<Fq, 8> single_bits;
  for (int i = 0; i < 8; ++i) single_bits[i] = held(one << (52 * i + (i == 7 ? 19 : i % 2 ? 51 : 0)));
  EXPECT_EQ(fq_lanes8::is_zero(fq_lanes8::load(single_bits.data())), 0);
}

#else

TEST(FqLanes8, NotBuiltForThisTarget) { GTEST_SKIP() << "no AVX-512 IFMA on the build target"; }

#endif

}  // namespace
}  // namespace zuro
