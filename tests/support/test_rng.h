// The one source of randomness for the tests. Every engine is seeded from a base seed, which is
// ZURO_TEST_SEED (a decimal integer) when that is set and a fixed default otherwise, so runs
// are reproducible by default and other seeds can be tried from outside. A test that drew
// random values and failed prints the base seed that repeats it.
#pragma once

#include <cstdint>
#include <random>
#include <string_view>

namespace zuro::testing {

using TestRng = std::mt19937_64;

inline constexpr uint64_t kDefaultTestSeed = 20240229;

// ZURO_TEST_SEED when set and not empty, else kDefaultTestSeed; throws std::invalid_argument
// when the variable is not a decimal integer below 2^64.
uint64_t test_seed();

// An engine for the running test, seeded from the base seed and the test's full name (and
// `stream`, to tell several engines of one test apart): a test draws the same values whether
// it runs alone or among the others. Outside a test body it uses the running test suite's name.
TestRng test_rng(std::string_view stream = {});

// An engine for data that is built once per program and shared by many tests, seeded from the
// base seed and `name` only, so it does not depend on which test builds it first.
TestRng shared_rng(std::string_view name);

}  // namespace zuro::testing
