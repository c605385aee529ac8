// Expected byte forms computed with GMP, so encodings are checked against integers rather
// than against our own writers.
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace zuro::testing {

// The n-byte little-endian form of v (v must fit).
inline std::vector<uint8_t> le_bytes(const mpz_class& v, std::size_t n) {
  std::vector<uint8_t> out(n, 0);
  if (mpz_sizeinbase(v.get_mpz_t(), 256) > n && v != 0) throw std::invalid_argument("value does not fit");
  std::size_t count = 0;
  mpz_export(out.data(), &count, -1, 1, 0, 0, v.get_mpz_t());
  return out;
}

inline std::vector<uint8_t> with_last_byte_or(std::vector<uint8_t> bytes, uint8_t bits) {
  bytes.back() |= bits;
  return bytes;
}

inline std::vector<uint8_t> concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The stored (Montgomery) limbs of an element, read as one integer.
template <class F>
mpz_class held_integer(const F& a) {
  mpz_class r;
  mpz_import(r.get_mpz_t(), a.limbs.size(), -1, sizeof(uint64_t), 0, 0, a.limbs.data());
  return r;
}

}  // namespace zuro::testing
