#include "field/fr_batch_inverse.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "base/available_threads.h"
#include "base/invariant_stop.h"
#include "base/thread_pool.h"

namespace zuro {

void fr_batch_inverse_serial(std::span<Fr> v, const Fr& c) {
  // prefix[k] = product of the first k + 1 non-zero elements.
  std::vector<Fr> prefix;
  prefix.reserve(v.size());
  Fr acc = kFrOne;
  for (const Fr& x : v) {
    if (x.is_zero()) continue;
    fr_mul_in_place(acc, x);
    prefix.push_back(acc);
  }

  // acc is one or a product of non-zero elements, so it has an inverse.
  std::optional<Fr> acc_inv = fr_inverse(acc);
  if (!acc_inv) stop_on_broken_invariant(kUnwrapNoneMessage);
  Fr inv = fr_mul(*acc_inv, c);

  // Walking back, inv is c / (product of the non-zero elements up to and including x).
  std::size_t k = prefix.size();
  for (auto it = v.rbegin(); it != v.rend(); ++it) {
    Fr& x = *it;
    if (x.is_zero()) continue;
    --k;
    const Fr& before = k == 0 ? kFrOne : prefix[k - 1];
    Fr next = fr_mul(inv, x);
    x = fr_mul(inv, before);
    inv = next;
  }
}

std::size_t fr_batch_inverse_chunk_size(std::size_t len, std::size_t threads) {
  if (threads == 0) stop_on_broken_invariant("attempt to divide by zero");
  return threads <= len ? len / threads : 1;
}

void fr_batch_inverse(std::span<Fr> v) {
  const std::size_t chunk = fr_batch_inverse_chunk_size(v.size(), max_available_threads());
  parallel_for(0, v.size(), chunk, [v](std::size_t begin, std::size_t end) {
    fr_batch_inverse_serial(v.subspan(begin, end - begin), kFrOne);
  });
}

}  // namespace zuro
