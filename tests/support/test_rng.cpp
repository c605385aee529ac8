#include "support/test_rng.h"

#include <gtest/gtest.h>

#include <atomic>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>

namespace zuro::testing {
namespace {

// Set when the running test (or the suite around it) drew from a seeded engine; shared data
// may feed any later test of the program, so its flag stays set.
std::atomic<bool> drawn_in_test{false};
std::atomic<bool> drawn_in_suite{false};
std::atomic<bool> drawn_shared{false};

uint64_t splitmix64(uint64_t x) {
  x += 0x9e3779b97f4a7c15;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9;
  x = (x ^ (x >> 27)) * 0x94d049bb133111eb;
  return x ^ (x >> 31);
}

// FNV-1a folded into splitmix64: fixed across compilers and platforms, unlike std::hash.
uint64_t derive(uint64_t seed, std::string_view label) {
  uint64_t h = 0xcbf29ce484222325;
  for (const char c : label) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3;
  return splitmix64(seed ^ splitmix64(h));
}

// Digits only, below 2^64.
std::optional<uint64_t> parse_seed(std::string_view s) {
  uint64_t seed = 0;
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), seed);
  if (error != std::errc{} || end != s.data() + s.size()) return std::nullopt;
  return seed;
}

// The running test's full name, or the running suite's outside a test body (a fixture's
// SetUpTestSuite); either is marked as having drawn random values.
std::string name_of_drawing_test() {
  const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
  if (const ::testing::TestInfo* test = unit.current_test_info()) {
    drawn_in_test = true;
    return std::string(test->test_suite_name()) + "." + test->name();
  }
  if (const ::testing::TestSuite* suite = unit.current_test_suite()) {
    drawn_in_suite = true;
    return suite->name();
  }
  throw std::logic_error("test_rng() outside a test; use shared_rng() for data built once per program");
}

class SeedPrinter final : public ::testing::EmptyTestEventListener {
  void OnTestSuiteStart(const ::testing::TestSuite&) override { drawn_in_suite = false; }
  void OnTestStart(const ::testing::TestInfo&) override { drawn_in_test = false; }
  void OnTestEnd(const ::testing::TestInfo& test) override {
    if (test.result()->Failed() && (drawn_in_test || drawn_in_suite || drawn_shared)) {
      const char* text = std::getenv("ZURO_TEST_SEED");
      // An unreadable value has already failed the test with its own message.
      if (text == nullptr || *text == '\0' || parse_seed(text)) {
        std::printf("The random inputs of %s.%s repeat with ZURO_TEST_SEED=%llu\n", test.test_suite_name(), test.name(),
                    static_cast<unsigned long long>(test_seed()));
        std::fflush(stdout);
      }
    }
    drawn_in_test = false;
  }
};

// Registered at the first environment set-up (set-up runs again for each --gtest_repeat),
// after the flags are parsed and the default printer is in place: listeners end a test in
// reverse order, so the seed line comes before the test's FAILED line.
class SeedPrinterRegistration final : public ::testing::Environment {
  void SetUp() override {
    if (registered_) return;
    ::testing::UnitTest::GetInstance()->listeners().Append(new SeedPrinter);
    registered_ = true;
  }
  bool registered_ = false;
};

[[maybe_unused]] ::testing::Environment* const registration =
    ::testing::AddGlobalTestEnvironment(new SeedPrinterRegistration);

}  // namespace

uint64_t test_seed() {
  const char* text = std::getenv("ZURO_TEST_SEED");
  if (text == nullptr || *text == '\0') return kDefaultTestSeed;
  const std::optional<uint64_t> seed = parse_seed(text);
  if (!seed) {
    throw std::invalid_argument("ZURO_TEST_SEED must be a decimal integer below 2^64, not \"" + std::string(text) +
                                "\"");
  }
  return *seed;
}

TestRng test_rng(std::string_view stream) {
  std::string label = name_of_drawing_test();
  if (!stream.empty()) label.append("/").append(stream);
  return TestRng(derive(test_seed(), label));
}

TestRng shared_rng(std::string_view name) {
  drawn_shared = true;
  return TestRng(derive(test_seed(), std::string("shared/").append(name)));
}

}  // namespace zuro::testing
