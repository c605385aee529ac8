#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gpu/kernels/msm_kernels.h"
#include "gpu/kernels/msm_test_support.h"
#include "support/test_rng.h"

namespace zuro::testing {
namespace {

constexpr uint16_t kUnwritten = 0xffff;  // above every 11-bit digit

// Runs msm_prepare over `scalars` (canonical little-endian integers), starting `misalign`
// bytes into its buffer, with one thread per scalar plus idle threads in the last block, and
// returns the digit array, one spare element after it.
std::vector<uint16_t> prepare(const std::vector<Uint256>& scalars, unsigned block, std::size_t misalign = 0) {
  const uint64_t count = scalars.size();
  std::vector<unsigned char> buffer(misalign + count * sizeof(fr_t));
  std::memcpy(buffer.data() + misalign, scalars.data(), count * sizeof(fr_t));
  std::vector<uint16_t> digits(23 * count + 1, kUnwritten);
  const unsigned blocks = static_cast<unsigned>((count + block - 1) / block);
  launch_msm_kernel_on_cpu(&msm_prepare, dim3(blocks), dim3(block), 0,
                           reinterpret_cast<const fr_t*>(buffer.data() + misalign), digits.data(), count);
  return digits;
}

// Digit j of v, computed with GMP.
unsigned gmp_digit(const Uint256& v, unsigned j) {
  const mpz_class d = (to_mpz(v) >> (11 * j)) & 2047;
  return static_cast<unsigned>(d.get_ui());
}

TEST(MsmPrepare, DigitsAreTheElevenBitWindowsWindowMajor) {
  auto rng = test_rng();
  const mpz_class r = fr_modulus();
  std::vector<Uint256> scalars;
  for (int i = 0; i < 997; ++i) scalars.push_back(random_below_modulus<FrConfig>(rng));
  scalars.push_back(Uint256{});                               // 0
  scalars.push_back(Uint256{{1, 0, 0, 0}});                   // 1
  scalars.push_back(from_mpz<4>(r - 1));                      // r - 1
  scalars.push_back(from_mpz<4>((mpz_class(1) << 253) - 1));  // every digit 2047
  const uint64_t count = scalars.size();
  for (std::size_t misalign : {0, 1}) {
    SCOPED_TRACE(misalign);
    const auto digits = prepare(scalars, 256, misalign);
    for (uint64_t t = 0; t < count; ++t)
      for (unsigned j = 0; j < 23; ++j) ASSERT_EQ(digits[j * count + t], gmp_digit(scalars[t], j)) << t << " " << j;
    EXPECT_EQ(digits[23 * count], kUnwritten) << "a thread beyond the count wrote";
  }
}

TEST(MsmPrepare, EdgeScalarsHaveTheirKnownDigits) {
  const mpz_class r = fr_modulus();
  const std::vector<Uint256> scalars = {Uint256{}, from_mpz<4>(r - 1), from_mpz<4>((mpz_class(1) << 253) - 1)};
  const auto digits = prepare(scalars, 2);
  auto digit = [&](std::size_t t, unsigned j) { return digits[j * scalars.size() + t]; };
  for (unsigned j = 0; j < 23; ++j) {
    EXPECT_EQ(digit(0, j), 0) << j;
    EXPECT_EQ(digit(2, j), 2047) << j;
  }
  // r - 1 = 0x12ab655e9a2ca55660b44d1e5c37b00159aa76fed00000010a11800000000000: 47 low zero
  // bits, so digits 0..3 are 0 and digit 4 is 0x118 = 280; bits 242..252 hold 1194.
  EXPECT_EQ(digit(1, 22), 1194);
  for (unsigned j = 0; j < 4; ++j) EXPECT_EQ(digit(1, j), 0) << j;
  EXPECT_EQ(digit(1, 4), 280);
}

}  // namespace
}  // namespace zuro::testing
