// Square roots and Legendre symbols against vectors from an independent Python model of the
// same algorithms (tests/reference/sqrt_reference.py), which fixes which root comes out.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "field/fq2_sqrt.h"
#include "field/fq_sqrt.h"
#include "field/fr_sqrt.h"
#include "field/legendre.h"
#include "support/gmp_oracle.h"

namespace zuro::testing {
namespace {

// Each line: an operation name followed by its hex fields.
std::map<std::string, std::vector<std::vector<std::string>>> load_vectors() {
  std::ifstream in(std::string(ZURO_TEST_DATA_DIR) + "/sqrt_vectors.txt");
  EXPECT_TRUE(in.good()) << "cannot open sqrt_vectors.txt";
  std::map<std::string, std::vector<std::vector<std::string>>> by_op;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string op, field;
    fields >> op;
    std::vector<std::string> rest;
    while (fields >> field) rest.push_back(field);
    by_op[op].push_back(rest);
  }
  return by_op;
}

const auto& vectors() {
  static const auto v = load_vectors();
  return v;
}

mpz_class hex(const std::string& s) { return mpz_class(s, 16); }

template <class F>
std::string root_text(const std::optional<F>& root) {
  return root ? value_of(*root).get_str(16) : "none";
}

TEST(SqrtVectors, FqSqrt) {
  const auto& rows = vectors().at("fq_sqrt");
  ASSERT_FALSE(rows.empty());
  for (const auto& row : rows) {
    ASSERT_EQ(row.size(), 2u);
    EXPECT_EQ(root_text(fq_sqrt(fq_of(hex(row[0])))), row[1]) << "input " << row[0];
  }
}

TEST(SqrtVectors, FrSqrt) {
  const auto& rows = vectors().at("fr_sqrt");
  ASSERT_FALSE(rows.empty());
  for (const auto& row : rows) {
    ASSERT_EQ(row.size(), 2u);
    EXPECT_EQ(root_text(fr_sqrt(fr_of(hex(row[0])))), row[1]) << "input " << row[0];
  }
}

TEST(SqrtVectors, FqLegendre) {
  const auto& rows = vectors().at("fq_legendre");
  ASSERT_FALSE(rows.empty());
  for (const auto& row : rows) {
    ASSERT_EQ(row.size(), 2u);
    EXPECT_EQ(static_cast<int>(fq_legendre(fq_of(hex(row[0])))), std::stoi(row[1])) << "input " << row[0];
  }
}

TEST(SqrtVectors, Fq2Sqrt) {
  const auto& rows = vectors().at("fq2_sqrt");
  ASSERT_FALSE(rows.empty());
  for (const auto& row : rows) {
    ASSERT_GE(row.size(), 3u);
    auto got = fq2_sqrt(Fq2{fq_of(hex(row[0])), fq_of(hex(row[1]))});
    std::string text = got ? value_of(got->c0).get_str(16) + " " + value_of(got->c1).get_str(16) : "none";
    std::string expected = row[2] == "none" ? row[2] : row[2] + " " + row.at(3);
    EXPECT_EQ(text, expected) << "input (" << row[0] << ", " << row[1] << ")";
  }
}

}  // namespace
}  // namespace zuro::testing
