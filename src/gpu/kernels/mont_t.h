// Montgomery field elements of the device: N little-endian 32-bit limbs holding a·R mod p,
// R = 2^(32N), always fully reduced. The device multiplies limb by limb on 32-bit
// multiply-add chains. Where the type is compiled for the CPU the same bytes are handed to the
// 64-bit field code (12 32-bit limbs are 6 64-bit limbs), several times faster there; both
// give the same fully reduced results, and `mul_limbs32` keeps the device algorithm callable
// on the host so tests can show it.
//
// `Params` supplies kLimbs, kM0 (-p^-1 mod 2^32), the limbs of the modulus (`modulus`), of
// R mod p (`one_limbs`) and of R^2 mod p (`rr_limbs`), read from the device's constant memory,
// and, on the CPU, HostField: the host field type with the same bytes and its operations.
#pragma once

#include "gpu/kernels/device_compat.h"

#ifndef __CUDACC__
#include <cstring>
#endif

template <class Params>
struct alignas(8) mont_t {
  static constexpr std::size_t n = Params::kLimbs;
  uint32_t val[n];

  __device__ static mont_t zero() {
    mont_t r{};
    return r;
  }
  __device__ static mont_t one() { return from_limbs(Params::one_limbs()); }
  __device__ static mont_t from_limbs(const uint32_t (&limbs)[n]) {
    mont_t r;
    for (std::size_t i = 0; i < n; ++i) r.val[i] = limbs[i];
    return r;
  }

  __device__ bool is_zero() const {
    uint32_t acc = 0;
    for (std::size_t i = 0; i < n; ++i) acc |= val[i];
    return acc == 0;
  }
  __device__ friend bool operator==(const mont_t& a, const mont_t& b) {
    uint32_t acc = 0;
    for (std::size_t i = 0; i < n; ++i) acc |= a.val[i] ^ b.val[i];
    return acc == 0;
  }
  __device__ friend bool operator!=(const mont_t& a, const mont_t& b) { return !(a == b); }

  // a + b with carry, then p subtracted unless the sum is below p.
  __device__ static mont_t add_limbs32(const mont_t& a, const mont_t& b) {
    mont_t s, d;
    uint64_t carry = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const uint64_t t = uint64_t{a.val[i]} + b.val[i] + carry;
      s.val[i] = static_cast<uint32_t>(t);
      carry = t >> 32;
    }
    uint64_t borrow = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const uint64_t t = uint64_t{s.val[i]} - Params::modulus(i) - borrow;
      d.val[i] = static_cast<uint32_t>(t);
      borrow = (t >> 32) & 1;
    }
    // The sum is below p exactly when subtracting p borrows past the carry word.
    return borrow > carry ? s : d;
  }

  // a - b with borrow, then p added back when it borrowed.
  __device__ static mont_t sub_limbs32(const mont_t& a, const mont_t& b) {
    mont_t d;
    uint64_t borrow = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const uint64_t t = uint64_t{a.val[i]} - b.val[i] - borrow;
      d.val[i] = static_cast<uint32_t>(t);
      borrow = (t >> 32) & 1;
    }
    const uint32_t mask = 0u - static_cast<uint32_t>(borrow);
    uint64_t carry = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const uint64_t t = uint64_t{d.val[i]} + (Params::modulus(i) & mask) + carry;
      d.val[i] = static_cast<uint32_t>(t);
      carry = t >> 32;
    }
    return d;
  }

  // a·b·R^-1 mod p, word by word (CIOS) with m = t0·m0 mod 2^32, then one conditional
  // subtraction of p. The moduli leave the top limb's top bits clear, so the running value
  // stays below 2p and fits n limbs plus one carry word.
  __device__ static mont_t mul_limbs32(const mont_t& a, const mont_t& b) {
    uint32_t t[n + 2] = {};
    for (std::size_t i = 0; i < n; ++i) {
      uint64_t carry = 0;
      for (std::size_t j = 0; j < n; ++j) {
        const uint64_t x = uint64_t{a.val[j]} * b.val[i] + t[j] + carry;
        t[j] = static_cast<uint32_t>(x);
        carry = x >> 32;
      }
      uint64_t x = uint64_t{t[n]} + carry;
      t[n] = static_cast<uint32_t>(x);
      t[n + 1] = static_cast<uint32_t>(x >> 32);

      const uint32_t m = t[0] * Params::kM0;
      x = uint64_t{m} * Params::modulus(0) + t[0];
      carry = x >> 32;
      for (std::size_t j = 1; j < n; ++j) {
        x = uint64_t{m} * Params::modulus(j) + t[j] + carry;
        t[j - 1] = static_cast<uint32_t>(x);
        carry = x >> 32;
      }
      x = uint64_t{t[n]} + carry;
      t[n - 1] = static_cast<uint32_t>(x);
      t[n] = t[n + 1] + static_cast<uint32_t>(x >> 32);
    }
    return reduce_once(t);
  }

  // a·R^-1 mod p by n reduction rounds; below p for an input below p, no subtraction needed.
  __device__ static mont_t from_mont_limbs32(const mont_t& a) {
    uint32_t t[n];
    for (std::size_t i = 0; i < n; ++i) t[i] = a.val[i];
    for (std::size_t i = 0; i < n; ++i) {
      const uint32_t m = t[0] * Params::kM0;
      uint64_t x = uint64_t{m} * Params::modulus(0) + t[0];
      uint64_t carry = x >> 32;
      for (std::size_t j = 1; j < n; ++j) {
        x = uint64_t{m} * Params::modulus(j) + t[j] + carry;
        t[j - 1] = static_cast<uint32_t>(x);
        carry = x >> 32;
      }
      t[n - 1] = static_cast<uint32_t>(carry);
    }
    mont_t r;
    for (std::size_t i = 0; i < n; ++i) r.val[i] = t[i];
    return r;
  }

#ifdef __CUDACC__
  __device__ friend mont_t operator+(const mont_t& a, const mont_t& b) { return add_limbs32(a, b); }
  __device__ friend mont_t operator-(const mont_t& a, const mont_t& b) { return sub_limbs32(a, b); }
  __device__ friend mont_t operator*(const mont_t& a, const mont_t& b) { return mul_limbs32(a, b); }
  __device__ mont_t sqr() const { return mul_limbs32(*this, *this); }
  __device__ mont_t from_mont() const { return from_mont_limbs32(*this); }
#else
  using HostField = typename Params::HostField;
  static_assert(sizeof(HostField) == sizeof(uint32_t) * n);

  // Copied one 64-bit word at a time: the host routines write their results word by word,
  // and a vector copy reading those words back at once would wait for the stores to drain
  // (a failed store-to-load forward on every operation). The empty asm keeps the compiler
  // from merging the words into one vector move.
  static HostField to_host(const mont_t& a) {
    HostField h;
    for (std::size_t i = 0; i < n / 2; ++i) {
      uint64_t w;
      std::memcpy(&w, &a.val[2 * i], sizeof w);
      asm("" : "+r"(w));
      std::memcpy(reinterpret_cast<unsigned char*>(&h) + sizeof w * i, &w, sizeof w);
    }
    return h;
  }
  static mont_t from_host(const HostField& h) {
    mont_t r;
    for (std::size_t i = 0; i < n / 2; ++i) {
      uint64_t w;
      std::memcpy(&w, reinterpret_cast<const unsigned char*>(&h) + sizeof w * i, sizeof w);
      asm("" : "+r"(w));
      std::memcpy(&r.val[2 * i], &w, sizeof w);
    }
    return r;
  }
  friend mont_t operator+(const mont_t& a, const mont_t& b) {
    HostField h = to_host(a);
    Params::host_add(h, to_host(b));
    return from_host(h);
  }
  friend mont_t operator-(const mont_t& a, const mont_t& b) {
    HostField h = to_host(a);
    Params::host_sub(h, to_host(b));
    return from_host(h);
  }
  friend mont_t operator*(const mont_t& a, const mont_t& b) {
    HostField h = to_host(a);
    Params::host_mul(h, to_host(b));
    return from_host(h);
  }
  mont_t sqr() const {
    HostField h = to_host(*this);
    Params::host_square(h);
    return from_host(h);
  }
  // a·R^-1 is the Montgomery product with the plain integer 1.
  mont_t from_mont() const {
    HostField h = to_host(*this);
    HostField plain_one{};
    plain_one.limbs[0] = 1;
    Params::host_mul(h, plain_one);
    return from_host(h);
  }
#endif

  __device__ mont_t& operator+=(const mont_t& b) { return *this = *this + b; }
  __device__ mont_t& operator-=(const mont_t& b) { return *this = *this - b; }
  __device__ mont_t& operator*=(const mont_t& b) { return *this = *this * b; }

 private:
  __device__ static mont_t reduce_once(const uint32_t (&t)[n + 2]) {
    mont_t s, d;
    uint64_t borrow = 0;
    for (std::size_t i = 0; i < n; ++i) {
      s.val[i] = t[i];
      const uint64_t x = uint64_t{t[i]} - Params::modulus(i) - borrow;
      d.val[i] = static_cast<uint32_t>(x);
      borrow = (x >> 32) & 1;
    }
    return borrow > t[n] ? s : d;
  }
};
