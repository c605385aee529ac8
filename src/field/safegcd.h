// Variable-time modular inversion by Bernstein-Yang divsteps ("safegcd"), in batches of 62
// divsteps on the low 64 bits, with the big numbers in signed 62-bit limbs.
//
// The algorithm keeps f, g (starting at p and the input x) and coefficients d, e with
// d * x = c * f and e * x = c * g (mod p). Each batch finds a 2x2 matrix T with
// [f', g'] = T [f, g] / 2^62, applies it to f, g exactly and to d, e modulo p. When g
// reaches zero, f is +1 or -1 and c / x is +d or -d. Starting with c = R^2 mod p and x the
// held integer of an element a (x = a R) gives the held form of a^-1, a^-1 R = R^2 / x,
// directly. Nothing here is constant-time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "field/bigint.h"

namespace zuro::safegcd {

using i128 = __int128;
inline constexpr uint64_t kMask62 = ~uint64_t{0} >> 2;

// Little-endian base-2^62 digits; all but the top one in [0, 2^62), the top one signed.
template <std::size_t L>
using Signed62 = std::array<int64_t, L>;

// Enough digits for values of magnitude below 2p with a sign bit to spare.
template <std::size_t N>
constexpr std::size_t digits_for(const BigInt<N>& p) {
  return bigint_num_bits(p) / 62 + 1;
}

template <std::size_t L, std::size_t N>
constexpr Signed62<L> to_signed62(const BigInt<N>& x) {
  Signed62<L> out{};
  for (std::size_t i = 0; i < L; ++i) {
    const std::size_t bit = 62 * i, limb = bit / 64, shift = bit % 64;
    uint64_t v = limb < N ? x[limb] >> shift : 0;
    if (shift > 2 && limb + 1 < N) v |= x[limb + 1] << (64 - shift);
    out[i] = static_cast<int64_t>(v & kMask62);
  }
  return out;
}

// Only for values in [0, 2^(64N)) with every digit non-negative.
template <std::size_t N, std::size_t L>
constexpr BigInt<N> from_signed62(const Signed62<L>& x) {
  BigInt<N> out{};
  for (std::size_t i = 0; i < L; ++i) {
    const std::size_t bit = 62 * i, limb = bit / 64, shift = bit % 64;
    const uint64_t v = static_cast<uint64_t>(x[i]);
    if (limb < N) out[limb] |= v << shift;
    if (shift > 2 && limb + 1 < N) out[limb + 1] |= v >> (64 - shift);
  }
  return out;
}

// The transition matrix of one batch, scaled by 2^62: 2^62 [f', g'] = [[u, v], [q, r]] [f, g].
// Each row's absolute values sum to at most 2^62.
struct Transition {
  int64_t u, v, q, r;
};

// 62 divsteps on the low 64 bits of f (odd) and g, with eta = -delta. The zeros at the
// bottom of g are taken at once; each odd step is a select and an addition, kept free of
// multiplications and unpredictable branches because it is the loop's critical path.
// Returns the new eta.
constexpr int64_t divsteps_62(int64_t eta, uint64_t f, uint64_t g, Transition& t) {
  uint64_t u = 1, v = 0, q = 0, r = 1;  // two's complement, wrapping arithmetic
  int i = 62;
  while (true) {
    const int zeros = __builtin_ctzll(g | (~uint64_t{0} << i));
    g >>= zeros;
    u <<= zeros;
    v <<= zeros;
    eta -= zeros;
    i -= zeros;
    if (i == 0) break;
    // g is odd. With eta < 0 the step swaps, (f, g) <- (g, -f), and eta <- -eta; either way
    // it then adds f to g (and halves, in the shift above on the next round).
    const bool swap = eta < 0;
    const uint64_t f0 = f, u0 = u, v0 = v;
    f = swap ? g : f;
    u = swap ? q : u;
    v = swap ? r : v;
    g = swap ? ~f0 + 1 : g;
    q = swap ? ~u0 + 1 : q;
    r = swap ? ~v0 + 1 : r;
    eta = swap ? -eta : eta;
    g += f;
    q += u;
    r += v;
  }
  t = {static_cast<int64_t>(u), static_cast<int64_t>(v), static_cast<int64_t>(q), static_cast<int64_t>(r)};
  return eta;
}

// [f, g] <- T [f, g] / 2^62 exactly, on the low `len` digits (the rest are sign copies).
template <std::size_t L>
constexpr void update_fg(Signed62<L>& f, Signed62<L>& g, const Transition& t, std::size_t len) {
  i128 cf = static_cast<i128>(t.u) * f[0] + static_cast<i128>(t.v) * g[0];
  i128 cg = static_cast<i128>(t.q) * f[0] + static_cast<i128>(t.r) * g[0];
  cf >>= 62;  // the low 62 bits are zero by construction of T
  cg >>= 62;
  for (std::size_t i = 1; i < len; ++i) {
    cf += static_cast<i128>(t.u) * f[i] + static_cast<i128>(t.v) * g[i];
    cg += static_cast<i128>(t.q) * f[i] + static_cast<i128>(t.r) * g[i];
    f[i - 1] = static_cast<int64_t>(static_cast<uint64_t>(cf) & kMask62);
    g[i - 1] = static_cast<int64_t>(static_cast<uint64_t>(cg) & kMask62);
    cf >>= 62;
    cg >>= 62;
  }
  f[len - 1] = static_cast<int64_t>(cf);
  g[len - 1] = static_cast<int64_t>(cg);
}

// [d, e] <- T [d, e] / 2^62 mod p. For d, e in (-2p, p) the results stay in (-2p, p): a
// negative input counts as input + p, and the multiple of p that makes the sum divisible
// by 2^62 is taken in (-2^62, 0].
template <std::size_t L>
constexpr void update_de(Signed62<L>& d, Signed62<L>& e, const Transition& t, const Signed62<L>& p, uint64_t p_inv62) {
  const int64_t sd = d[L - 1] >> 63, se = e[L - 1] >> 63;
  int64_t md = (t.u & sd) + (t.v & se);
  int64_t me = (t.q & sd) + (t.r & se);
  i128 cd = static_cast<i128>(t.u) * d[0] + static_cast<i128>(t.v) * e[0];
  i128 ce = static_cast<i128>(t.q) * d[0] + static_cast<i128>(t.r) * e[0];
  md -= static_cast<int64_t>((p_inv62 * static_cast<uint64_t>(cd) + static_cast<uint64_t>(md)) & kMask62);
  me -= static_cast<int64_t>((p_inv62 * static_cast<uint64_t>(ce) + static_cast<uint64_t>(me)) & kMask62);
  cd += static_cast<i128>(p[0]) * md;
  ce += static_cast<i128>(p[0]) * me;
  cd >>= 62;
  ce >>= 62;
  for (std::size_t i = 1; i < L; ++i) {
    cd += static_cast<i128>(t.u) * d[i] + static_cast<i128>(t.v) * e[i] + static_cast<i128>(p[i]) * md;
    ce += static_cast<i128>(t.q) * d[i] + static_cast<i128>(t.r) * e[i] + static_cast<i128>(p[i]) * me;
    d[i - 1] = static_cast<int64_t>(static_cast<uint64_t>(cd) & kMask62);
    e[i - 1] = static_cast<int64_t>(static_cast<uint64_t>(ce) & kMask62);
    cd >>= 62;
    ce >>= 62;
  }
  d[L - 1] = static_cast<int64_t>(cd);
  e[L - 1] = static_cast<int64_t>(ce);
}

// x <- x + (p if `mask` is all ones), then carries normalised into the digit ranges.
template <std::size_t L>
constexpr void add_masked(Signed62<L>& x, const Signed62<L>& p, int64_t mask) {
  int64_t carry = 0;
  for (std::size_t i = 0; i + 1 < L; ++i) {
    const int64_t s = x[i] + (p[i] & mask) + carry;  // below 2^63 in magnitude
    x[i] = static_cast<int64_t>(static_cast<uint64_t>(s) & kMask62);
    carry = s >> 62;
  }
  x[L - 1] += (p[L - 1] & mask) + carry;
}

// x <- -x if `mask` is all ones, digits normalised.
template <std::size_t L>
constexpr void negate_masked(Signed62<L>& x, int64_t mask) {
  int64_t carry = 0;
  for (std::size_t i = 0; i + 1 < L; ++i) {
    const int64_t s = ((x[i] ^ mask) - mask) + carry;
    x[i] = static_cast<int64_t>(static_cast<uint64_t>(s) & kMask62);
    carry = s >> 62;
  }
  x[L - 1] = ((x[L - 1] ^ mask) - mask) + carry;
}

// c / x mod p for 0 < x < p and c < p, with p an odd prime. `p_inv62` is p^-1 mod 2^62.
template <std::size_t N, std::size_t L>
constexpr BigInt<N> inverse_times(const BigInt<N>& x, const BigInt<N>& c, const Signed62<L>& p, uint64_t p_inv62) {
  static_assert(L >= 3);
  Signed62<L> f = p, g = to_signed62<L>(x), d{}, e = to_signed62<L>(c);
  int64_t eta = -1;
  std::size_t len = L;
  while (true) {
    Transition t{};
    const uint64_t f_low = static_cast<uint64_t>(f[0]) | (static_cast<uint64_t>(f[1]) << 62);
    const uint64_t g_low = static_cast<uint64_t>(g[0]) | (static_cast<uint64_t>(g[1]) << 62);
    eta = divsteps_62(eta, f_low, g_low, t);
    update_de(d, e, t, p, p_inv62);
    update_fg(f, g, t, len);
    if (g[0] == 0) {
      bool zero = true;
      for (std::size_t i = 1; i < len; ++i) zero = zero && g[i] == 0;
      if (zero) break;
    }
    // Drop the top digit when it only carries the sign of both f and g (keep two digits,
    // which the batches read their low 64 bits from).
    const int64_t fn = f[len - 1], gn = g[len - 1];
    if (len > 2 && (fn ^ (fn >> 63)) == 0 && (gn ^ (gn >> 63)) == 0) {
      f[len - 2] = static_cast<int64_t>(static_cast<uint64_t>(f[len - 2]) | (static_cast<uint64_t>(fn) << 62));
      g[len - 2] = static_cast<int64_t>(static_cast<uint64_t>(g[len - 2]) | (static_cast<uint64_t>(gn) << 62));
      --len;
    }
  }
  // f is +1 or -1 and d is in (-2p, p): bring d into [0, p) with the sign of f applied.
  add_masked(d, p, d[L - 1] >> 63);
  negate_masked(d, f[len - 1] >> 63);
  add_masked(d, p, d[L - 1] >> 63);
  return from_signed62<N>(d);
}

}  // namespace zuro::safegcd
