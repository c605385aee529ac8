// Root tables of the FFTs: the first size/2 powers of a domain's root (forward) or of its
// inverse (inverse transforms), built once per domain and read by any number of threads.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "commit/domain/evaluation_domain.h"
#include "field/fr.h"

namespace zuro {

// An immutable table. Copies share the roots, so a table handed out for an equal domain
// neither copies them nor depends on the lifetime of the table it came from.
class FftRootTable {
 public:
  FftRootTable(std::vector<Fr> roots, const EvaluationDomain& domain)
      : roots_(std::make_shared<const std::vector<Fr>>(std::move(roots))), domain_(domain) {}

  std::span<const Fr> roots() const { return *roots_; }
  const EvaluationDomain& domain() const { return domain_; }

 private:
  std::shared_ptr<const std::vector<Fr>> roots_;  // never null
  EvaluationDomain domain_;
};

// The forward table (powers of root) and the inverse one (powers of root_inv), each built
// in a fresh pool of `max_available_threads` threads.
FftRootTable precompute_fft(const EvaluationDomain& domain);
FftRootTable precompute_ifft(const EvaluationDomain& domain);

// A table for `domain` derived from `table`: an empty one for a one-point domain; `table`
// itself (sharing its roots) for an equal domain; every s-th root, s = the size ratio, for a
// smaller domain, whose root is a repeated square of the larger one's. None for a domain
// at least as large that is not the table's.
std::optional<FftRootTable> subdomain_precomputation(const FftRootTable& table, const EvaluationDomain& domain);

}  // namespace zuro
