#include "commit/domain/evaluation_domain.h"

namespace zuro {

std::optional<EvaluationDomain> new_evaluation_domain(uint64_t n) {
  constexpr uint64_t kTopBit = uint64_t{1} << 63;
  if (n > kTopBit) return std::nullopt;
  const uint64_t size = n <= 1 ? 1 : uint64_t{1} << (64 - __builtin_clzll(n - 1));
  const auto log_size = static_cast<uint32_t>(__builtin_ctzll(size));
  if (log_size > kFrTwoAdicity) return std::nullopt;

  // Every smaller radix-2 subgroup's generator is a repeated square of the largest one's.
  Fr root = kFrTwoAdicRoot;
  for (uint32_t i = log_size; i < kFrTwoAdicity; ++i) fr_square_in_place(root);

  EvaluationDomain d;
  d.size = size;
  d.log_size = log_size;
  d.size_as_fr = fr_from_u64(size);
  d.root = root;
  const std::optional<Fr> size_inv = fr_inverse(d.size_as_fr);
  const std::optional<Fr> root_inv = fr_inverse(root);
  const std::optional<Fr> generator_inv = fr_inverse(kFrMultiplicativeGenerator);
  if (!size_inv || !root_inv || !generator_inv) return std::nullopt;
  d.size_inv = *size_inv;
  d.root_inv = *root_inv;
  d.generator_inv = *generator_inv;
  return d;
}

std::vector<Fr> domain_elements(const EvaluationDomain& domain) {
  std::vector<Fr> out;
  out.reserve(domain.size);
  Fr x = kFrOne;
  for (uint64_t i = 0; i < domain.size; ++i) {
    out.push_back(x);
    fr_mul_in_place(x, domain.root);
  }
  return out;
}

}  // namespace zuro
