// Reader for tests/data/tower_vectors.txt, written by tests/reference/tower_reference.py:
// one case per line, an operation name followed by canonical hex integers.
#pragma once

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/tower_samples.h"

namespace zuro::testing {

// Consumes the integers of one case from the front.
class VectorCursor {
 public:
  explicit VectorCursor(const std::vector<mpz_class>& values) : values_(values) {}

  mpz_class integer() { return values_.at(next_++); }
  Fq fq() { return fq_of(integer()); }
  Fq2 fq2() {
    Fq c0 = fq();
    return Fq2{c0, fq()};
  }
  Fq6 fq6() {
    Fq2 c0 = fq2(), c1 = fq2();
    return Fq6{c0, c1, fq2()};
  }
  Fq12 fq12() {
    Fq6 c0 = fq6();
    return Fq12{c0, fq6()};
  }
  bool done() const { return next_ == values_.size(); }

 private:
  const std::vector<mpz_class>& values_;
  std::size_t next_ = 0;
};

using TowerVectors = std::map<std::string, std::vector<std::vector<mpz_class>>>;

inline const TowerVectors& tower_vectors() {
  static const TowerVectors vectors = [] {
    TowerVectors v;
    std::ifstream in(std::string(ZURO_TEST_DATA_DIR) + "/tower_vectors.txt");
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#') continue;
      std::istringstream words(line);
      std::string op, hex;
      words >> op;
      std::vector<mpz_class> values;
      while (words >> hex) values.emplace_back(hex, 16);
      v[op].push_back(std::move(values));
    }
    return v;
  }();
  return vectors;
}

// The cases of one operation; fails the calling test when there are none.
inline const std::vector<std::vector<mpz_class>>& cases_of(const std::string& op) {
  static const std::vector<std::vector<mpz_class>> none;
  auto it = tower_vectors().find(op);
  if (it != tower_vectors().end()) return it->second;
  ADD_FAILURE() << "no reference vectors for " << op;
  return none;
}

}  // namespace zuro::testing
