#include "field/fr_random.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "base/os_random_source.h"

namespace zuro {
namespace {

// Hands out a fixed sequence of words and counts the draws.
class ScriptedSource final : public RandomSource {
 public:
  explicit ScriptedSource(std::vector<uint64_t> words) : words_(std::move(words)) {}
  uint64_t next_u64() override {
    if (drawn_ == words_.size()) {
      ADD_FAILURE() << "drew more words than scripted";
      return 0;
    }
    return words_[drawn_++];
  }
  std::size_t drawn() const { return drawn_; }

 private:
  std::vector<uint64_t> words_;
  std::size_t drawn_ = 0;
};

constexpr uint64_t kTopBits = 0xe000000000000000;
const Uint256 kR = kFrModulus;

TEST(RandomFrVec, CountZeroDrawsNothing) {
  ScriptedSource source({});
  EXPECT_TRUE(random_fr_vec(0, source).empty());
  EXPECT_EQ(source.drawn(), 0u);
}

TEST(RandomFrVec, ScriptedDrawsWithRejections) {
  // limb 3 of r - 1 and of r are the same; r - 1 differs in limb 0.
  ScriptedSource source({
      // element 0: accepted at once; the top three bits of limb 3 are cleared
      1,
      2,
      3,
      4 | kTopBits,
      // element 1: r itself is rejected, then all ones (masked still above r) is rejected,
      // then r - 1 with the top bits set is accepted
      kR[0],
      kR[1],
      kR[2],
      kR[3],
      ~0ull,
      ~0ull,
      ~0ull,
      ~0ull,
      kR[0] - 1,
      kR[1],
      kR[2],
      kR[3] | kTopBits,
      // element 2: zero
      0,
      0,
      0,
      kTopBits,
  });
  const std::vector<Fr> v = random_fr_vec(3, source);
  EXPECT_EQ(source.drawn(), 20u);  // 4 + 3 * 4 + 4: each rejection costs exactly four words
  ASSERT_EQ(v.size(), 3u);
  // The accepted words are the held limbs as they are, not converted into Montgomery form.
  EXPECT_EQ(v[0], (Fr{{1, 2, 3, 4}}));
  EXPECT_EQ(v[1], (Fr{{kR[0] - 1, kR[1], kR[2], kR[3]}}));
  EXPECT_EQ(v[2], kFrZero);
  EXPECT_EQ(v.capacity(), 3u);
}

TEST(RandomFrVec, OperatingSystemSourceGivesDistinctReducedValues) {
  OsRandomSource source;
  const std::vector<Fr> v = random_fr_vec(1000, source);
  ASSERT_EQ(v.size(), 1000u);
  std::set<std::array<uint64_t, 4>> distinct;
  uint64_t or_of_top_limbs = 0;
  for (const Fr& x : v) {
    EXPECT_TRUE(bigint_less(Uint256{x.limbs}, kR));
    EXPECT_EQ(x.limbs[3] & kTopBits, 0u);
    or_of_top_limbs |= x.limbs[3];
    distinct.insert(x.limbs);
  }
  EXPECT_EQ(distinct.size(), v.size());
  // The value bits of limb 3 do get used (a cleared limb would still pass the range check).
  EXPECT_EQ(or_of_top_limbs >> 60, 1u);
}

}  // namespace
}  // namespace zuro
