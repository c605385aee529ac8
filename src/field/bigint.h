// Plain multi-limb unsigned integers (no Montgomery factor), least significant limb first.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#if defined(__x86_64__)
#include <x86intrin.h>
#endif

namespace zuro {

using u128 = unsigned __int128;

// One step of a carry chain: returns a + b + carry_in and sets carry to the carry out.
// The intrinsics compile to adc; gcc turns the 128-bit form into much longer code.
constexpr uint64_t add_with_carry(uint64_t a, uint64_t b, uint64_t& carry) {
#if defined(__x86_64__)
  if (!std::is_constant_evaluated()) {
    unsigned long long out;
    carry = _addcarry_u64(static_cast<unsigned char>(carry), a, b, &out);
    return out;
  }
#endif
  u128 s = static_cast<u128>(a) + b + carry;
  carry = static_cast<uint64_t>(s >> 64);
  return static_cast<uint64_t>(s);
}

// One step of a borrow chain: returns a - b - borrow_in and sets borrow to the borrow out.
constexpr uint64_t sub_with_borrow(uint64_t a, uint64_t b, uint64_t& borrow) {
#if defined(__x86_64__)
  if (!std::is_constant_evaluated()) {
    unsigned long long out;
    borrow = _subborrow_u64(static_cast<unsigned char>(borrow), a, b, &out);
    return out;
  }
#endif
  u128 d = static_cast<u128>(a) - b - borrow;
  borrow = static_cast<uint64_t>(d >> 64) & 1;
  return static_cast<uint64_t>(d);
}

template <std::size_t N>
struct BigInt {
  std::array<uint64_t, N> limbs{};

  static constexpr std::size_t kLimbs = N;

  constexpr uint64_t& operator[](std::size_t i) { return limbs[i]; }
  constexpr const uint64_t& operator[](std::size_t i) const { return limbs[i]; }

  constexpr bool is_zero() const {
    for (std::size_t i = 0; i < N; ++i)
      if (limbs[i] != 0) return false;
    return true;
  }
  constexpr bool is_even() const { return (limbs[0] & 1) == 0; }
  constexpr bool is_one() const {
    if (limbs[0] != 1) return false;
    for (std::size_t i = 1; i < N; ++i)
      if (limbs[i] != 0) return false;
    return true;
  }
  constexpr bool bit(std::size_t i) const { return (limbs[i / 64] >> (i % 64)) & 1; }

  friend constexpr bool operator==(const BigInt&, const BigInt&) = default;
};

using Uint256 = BigInt<4>;
using Uint384 = BigInt<6>;

// a < b, comparing from the most significant limb down.
template <std::size_t N>
constexpr bool bigint_less(const BigInt<N>& a, const BigInt<N>& b) {
  for (std::size_t i = N; i-- > 0;) {
    if (a[i] != b[i]) return a[i] < b[i];
  }
  return false;
}

// a += b, returns the carry out of the top limb.
template <std::size_t N>
constexpr uint64_t bigint_add(BigInt<N>& a, const BigInt<N>& b) {
  uint64_t carry = 0;
  for (std::size_t i = 0; i < N; ++i) {
    u128 t = static_cast<u128>(a[i]) + b[i] + carry;
    a[i] = static_cast<uint64_t>(t);
    carry = static_cast<uint64_t>(t >> 64);
  }
  return carry;
}

// a -= b, returns the borrow out of the top limb.
template <std::size_t N>
constexpr uint64_t bigint_sub(BigInt<N>& a, const BigInt<N>& b) {
  uint64_t borrow = 0;
  for (std::size_t i = 0; i < N; ++i) {
    u128 t = static_cast<u128>(a[i]) - b[i] - borrow;
    a[i] = static_cast<uint64_t>(t);
    borrow = static_cast<uint64_t>(t >> 64) & 1;
  }
  return borrow;
}

template <std::size_t N>
constexpr void bigint_shr1(BigInt<N>& a) {
  for (std::size_t i = 0; i + 1 < N; ++i) a[i] = (a[i] >> 1) | (a[i + 1] << 63);
  a[N - 1] >>= 1;
}

// Shifts left by one bit, returns the bit shifted out.
template <std::size_t N>
constexpr uint64_t bigint_shl1(BigInt<N>& a) {
  uint64_t out = a[N - 1] >> 63;
  for (std::size_t i = N - 1; i > 0; --i) a[i] = (a[i] << 1) | (a[i - 1] >> 63);
  a[0] <<= 1;
  return out;
}

template <std::size_t N>
constexpr std::size_t bigint_num_bits(const BigInt<N>& a) {
  for (std::size_t i = N; i-- > 0;) {
    if (a[i] != 0) return 64 * i + 64 - static_cast<std::size_t>(__builtin_clzll(a[i]));
  }
  return 0;
}

// Parses a hexadecimal literal (optional 0x prefix) at compile time.
template <std::size_t N>
consteval BigInt<N> bigint_from_hex(const char* text) {
  BigInt<N> out{};
  std::size_t len = 0;
  while (text[len] != '\0') ++len;
  std::size_t start = (len >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) ? 2 : 0;
  std::size_t bit = 0;
  for (std::size_t i = len; i-- > start;) {
    char c = text[i];
    uint64_t v = (c >= '0' && c <= '9')   ? static_cast<uint64_t>(c - '0')
                 : (c >= 'a' && c <= 'f') ? static_cast<uint64_t>(c - 'a' + 10)
                 : (c >= 'A' && c <= 'F') ? static_cast<uint64_t>(c - 'A' + 10)
                                          : throw "bad hex digit";
    if (bit >= 64 * N) {
      if (v != 0) throw "hex literal too large";
    } else {
      out[bit / 64] |= v << (bit % 64);
    }
    bit += 4;
  }
  return out;
}

}  // namespace zuro
