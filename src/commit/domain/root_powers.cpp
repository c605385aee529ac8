#include "commit/domain/root_powers.h"

#include <cstdint>

#include "base/ceil_log2.h"
#include "base/invariant_stop.h"
#include "base/thread_pool.h"

namespace zuro {

namespace {

constexpr uint32_t kSerialLog = 7;
// Below this many products a task costs more than it saves.
constexpr std::size_t kMinProductsPerTask = 1024;

void serial_powers(std::span<Fr> out, const Fr& g) {
  Fr x = kFrOne;
  for (Fr& v : out) {
    v = x;
    fr_mul_in_place(x, g);
  }
}

}  // namespace

std::vector<Fr> roots_of_unity(const EvaluationDomain& domain, const Fr& w) {
  const uint32_t k = ceil_log2(domain.size);
  if (k <= kSerialLog) {
    std::vector<Fr> out(domain.size / 2);
    serial_powers(out, w);
    return out;
  }
  std::vector<Fr> squares;
  squares.reserve(k - 1);
  Fr x = w;
  for (uint32_t i = 0; i + 1 < k; ++i) {
    squares.push_back(x);
    fr_square_in_place(x);
  }
  std::vector<Fr> out(std::size_t{1} << (k - 1));
  compute_powers_parallel(out, squares);
  return out;
}

void compute_powers_parallel(std::span<Fr> out, std::span<const Fr> powers) {
  const std::size_t L = powers.size();
  if (L >= 64 || out.size() != (std::size_t{1} << L)) {
    stop_on_broken_invariant_f("assertion `left == right` failed\n  left: %zu\n right: 2^%zu", out.size(), L);
  }
  if (L <= kSerialLog) {
    serial_powers(out, L == 0 ? kFrOne : powers[0]);
    return;
  }
  const std::size_t lo = (L + 1) / 2;
  const std::size_t hi = L - lo;
  std::vector<Fr> low(std::size_t{1} << lo);
  std::vector<Fr> high(std::size_t{1} << hi);
  parallel_invoke([&] { compute_powers_parallel(low, powers.first(lo)); },
                  [&] { compute_powers_parallel(high, powers.subspan(lo)); });
  // powers[lo] = g^(2^lo), so high[p] = g^(p * 2^lo).
  const std::size_t width = low.size();
  const std::size_t rows_per_task = width >= kMinProductsPerTask ? 1 : kMinProductsPerTask / width;
  parallel_for(0, high.size(), rows_per_task, [&](std::size_t begin, std::size_t end) {
    for (std::size_t p = begin; p < end; ++p) {
      Fr* row = out.data() + p * width;
      for (std::size_t j = 0; j < width; ++j) row[j] = fr_mul(high[p], low[j]);
    }
  });
}

}  // namespace zuro
