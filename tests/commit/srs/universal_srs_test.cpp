// The assembled universal SRS on the 64-power instance: its fixed parts, the prepared
// forms, the stops on unusable data, and the reader-writer lock around the powers.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <thread>

#include "commit/srs/builtin_parameter_buffer.h"
#include "commit/srs/universal_srs.h"
#include "support/small_srs.h"

namespace zuro {
namespace {

using testing::kSmallMax;
using testing::small_powers;

class UniversalSrsSmall : public ::testing::Test {
 protected:
  testing::SmallSrs srs;
  std::shared_ptr<SrsSources> sources = std::make_shared<SrsSources>(srs.sources());
};

bool same_lines(const G2Prepared& a, const G2Prepared& b) {
  return a.infinity == b.infinity && a.line_coeffs == b.line_coeffs;
}

TEST_F(UniversalSrsSmall, HoldsTheFixedPartsAndPreparedForms) {
  UniversalSRS u = build_universal_srs(sources).value();
  EXPECT_EQ(u.h, G2_GENERATOR);
  EXPECT_FALSE(u.h.infinity);
  EXPECT_EQ(u.supported_degree_bounds, (std::vector<uint64_t>{1024, 32768, 1048576, 33554432, 1073741824}));
  EXPECT_EQ(u.powers->beta_h(), testing::small_beta_h());
  EXPECT_TRUE(same_lines(u.prepared_h, g2_prepare(G2_GENERATOR)));
  EXPECT_TRUE(same_lines(u.prepared_beta_h, g2_prepare(testing::small_beta_h())));
  EXPECT_FALSE(u.prepared_beta_h.infinity);
  EXPECT_EQ(u.powers->read([](const PowersOfBetaG& p) { return p.negative_powers_of_beta_h->size(); }), 1u);
}

TEST_F(UniversalSrsSmall, ServesAndCopiesRangesUnderTheLock) {
  UniversalSRS u = build_universal_srs(sources).value();
  {
    auto range = u.powers->powers_for_range(0, 1);
    ASSERT_TRUE(range);
    EXPECT_TRUE(range.value().lock.owns_lock());
    ASSERT_EQ(range.value().points.size(), 1u);
    EXPECT_EQ(range.value().points[0], kG1Generator);
  }
  auto copy = u.powers->copy_powers_for_range(2, 12);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy.value(), std::vector<G1Affine>(small_powers().begin() + 2, small_powers().begin() + 12));
  auto refused = u.powers->copy_powers_for_range(0, kSmallMax + 1);
  ASSERT_FALSE(refused);
  EXPECT_EQ(to_string(refused.error()), "Upper bound must be less than the maximum number of powers");
  // The lock is free again after an error.
  EXPECT_EQ(u.powers->beta_h(), testing::small_beta_h());
}

TEST_F(UniversalSrsSmall, BuildingReturnsTheFirstLoadingError) {
  srs.shifted = testing::powers_item(0, 2);
  auto built = build_universal_srs(sources);
  ASSERT_FALSE(built);
  EXPECT_EQ(to_string(built.error()), "Incorrect number of powers in the recovered SRS");
}

// Readers block while a range is held and while a grower loads files; they go on after.
TEST_F(UniversalSrsSmall, HeldRangesAndGrowthExcludeReaders) {
  std::mutex m;
  std::condition_variable cv;
  bool loading = false, release = false;
  auto p8 = srs.sources().powers_files.at(8);
  sources->powers_files[8] = [&, p8] {
    std::unique_lock lock(m);
    loading = true;
    cv.notify_all();
    cv.wait(lock, [&] { return release; });
    return p8();
  };
  UniversalSRS u = build_universal_srs(sources).value();

  std::atomic<bool> read_done{false};
  std::thread grower([&] { EXPECT_TRUE(u.powers->copy_powers_for_range(4, 8)); });
  {
    std::unique_lock lock(m);
    cv.wait(lock, [&] { return loading; });
  }
  std::thread reader([&] {
    (void)u.powers->beta_h();
    read_done = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(read_done) << "a reader ran while a grower held the write lock";
  {
    std::lock_guard lock(m);
    release = true;
  }
  cv.notify_all();
  grower.join();
  reader.join();
  EXPECT_TRUE(read_done);

  read_done = false;
  auto range = u.powers->powers_for_range(0, 8);
  ASSERT_TRUE(range);
  std::thread second_reader([&] {
    (void)u.powers->read([](const PowersOfBetaG& p) { return p.powers_of_beta_g.size(); });
    read_done = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(read_done) << "a reader ran while a served range was held";
  range.value().lock.unlock();
  second_reader.join();
  EXPECT_TRUE(read_done);
}

TEST_F(UniversalSrsSmall, ConcurrentGrowersAllGetTheirPoints) {
  UniversalSRS u = build_universal_srs(sources).value();
  const std::vector<std::pair<uint64_t, uint64_t>> ranges = {
      {0, 4}, {4, 9}, {20, 30}, {kSmallMax - 9, kSmallMax}, {40, 44}, {10, 16}, {kSmallMax - 20, kSmallMax - 17}};
  std::vector<std::thread> threads;
  std::vector<int> ok(ranges.size(), 0);
  for (std::size_t t = 0; t < ranges.size(); ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 20; ++round) {
        auto [start, end] = ranges[t];
        auto copy = u.powers->copy_powers_for_range(start, end);
        if (!copy) return;
        if (copy.value() != std::vector<G1Affine>(small_powers().begin() + start, small_powers().begin() + end)) return;
        (void)u.powers->beta_h();
      }
      ok[t] = 1;
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(ok, std::vector<int>(ranges.size(), 1));
}

using UniversalSrsSmallDeathTest = UniversalSrsSmall;

TEST_F(UniversalSrsSmallDeathTest, LoadingStopsOnAnUnusableSrs) {
  srs.normal = testing::powers_item(0, 3);
  EXPECT_DEATH((void)load_universal_srs(sources),
               "Failed to load the universal SRS: Message\\(\"Incorrect number of powers in the recovered SRS\"\\)");
}

TEST(BuiltinParameterBufferDeathTest, LoaderFailureStopsWithTheBuffersText) {
  BuiltinParameterBuffer buffer(
      [] {
        return Result<std::vector<uint8_t>, ParameterFileError>(
            Err{ParameterFileError{ParameterFileError::SizeMismatch{3, 2}}});
      },
      "Failed to load powers of beta in universal SRS");
  EXPECT_DEATH((void)buffer.bytes(), "Failed to load powers of beta in universal SRS: SizeMismatch\\(3, 2\\)");
}

TEST(BuiltinParameterBuffer, LoadsOnceForConcurrentFirstUsers) {
  std::atomic<int> calls{0};
  BuiltinParameterBuffer buffer(
      [&] {
        ++calls;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return Result<std::vector<uint8_t>, ParameterFileError>(std::vector<uint8_t>{1, 2, 3});
      },
      "unused");
  std::vector<std::thread> users;
  std::atomic<int> right{0};
  for (int i = 0; i < 4; ++i) {
    users.emplace_back([&] {
      auto bytes = buffer.bytes();
      if (bytes.size() == 3 && bytes[2] == 3) ++right;
    });
  }
  for (auto& u : users) u.join();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(right, 4);
  EXPECT_EQ(buffer.bytes().data(), buffer.bytes().data());
}

}  // namespace
}  // namespace zuro
