#include "commit/domain/fft_root_table.h"

#include "base/available_threads.h"
#include "commit/domain/root_powers.h"

namespace zuro {

FftRootTable precompute_fft(const EvaluationDomain& domain) {
  return execute_with_max_available_threads([&] { return FftRootTable(roots_of_unity(domain, domain.root), domain); });
}

FftRootTable precompute_ifft(const EvaluationDomain& domain) {
  return execute_with_max_available_threads(
      [&] { return FftRootTable(roots_of_unity(domain, domain.root_inv), domain); });
}

std::optional<FftRootTable> subdomain_precomputation(const FftRootTable& table, const EvaluationDomain& domain) {
  if (domain.size == 1) return FftRootTable({}, domain);
  if (domain == table.domain()) return table;
  if (domain.size >= table.domain().size) return std::nullopt;
  const uint64_t stride = table.domain().size / domain.size;
  const std::span<const Fr> roots = table.roots();
  std::vector<Fr> sub;
  sub.reserve(domain.size / 2);
  for (std::size_t i = 0; i < roots.size(); i += stride) sub.push_back(roots[i]);
  return FftRootTable(std::move(sub), domain);
}

}  // namespace zuro
