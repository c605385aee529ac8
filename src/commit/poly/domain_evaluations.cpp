#include "commit/poly/domain_evaluations.h"

#include <algorithm>
#include <utility>

#include "base/invariant_stop.h"
#include "base/thread_pool.h"
#include "commit/domain/fft.h"
#include "commit/domain/fr_lanes8.h"

namespace zuro {

namespace {

// Scheduling only: values per task of the pointwise loops.
constexpr std::size_t kValuesPerTask = 2048;

DomainEvaluations evaluate_sparse_over_domain(const SparsePolynomial& p, const EvaluationDomain& domain) {
  std::vector<Fr> values;
  values.reserve(domain.size);
  for (const Fr& x : domain_elements(domain)) values.push_back(evaluate_sparse_polynomial(p, x));
  return DomainEvaluations{std::move(values), domain};
}

// `coeffs` is the polynomial's own vector when owned, a copy when borrowed.
DomainEvaluations evaluate_dense_over_domain(const DensePolynomial& p, std::vector<Fr>* owned,
                                             const EvaluationDomain& domain) {
  if (p.degree() < domain.size) {
    // Both branches non-const rvalues, so the owned vector is moved on every compiler.
    std::vector<Fr> values = owned != nullptr ? std::move(*owned) : std::vector<Fr>(p.coeffs);
    fft_in_place(domain, values);
    return DomainEvaluations{std::move(values), domain};
  }
  DomainEvaluations acc{std::vector<Fr>(domain.size, kFrZero), domain};
  return fold_coefficients_into_domain(std::move(acc), p.coeffs, domain.size, domain);
}

}  // namespace

DomainEvaluations evaluate_over_domain(AnyPolynomial p, EvaluationDomain domain) {
  if (auto* sparse = std::get_if<std::reference_wrapper<const SparsePolynomial>>(&p)) {
    return evaluate_sparse_over_domain(sparse->get(), domain);
  }
  if (auto* sparse = std::get_if<SparsePolynomial>(&p)) {
    DomainEvaluations out = evaluate_sparse_over_domain(*sparse, domain);
    sparse->terms.clear();
    return out;
  }
  if (auto* dense = std::get_if<std::reference_wrapper<const DensePolynomial>>(&p)) {
    return evaluate_dense_over_domain(dense->get(), nullptr, domain);
  }
  DensePolynomial& dense = std::get<DensePolynomial>(p);
  DomainEvaluations out = evaluate_dense_over_domain(dense, &dense.coeffs, domain);
  std::vector<Fr>().swap(dense.coeffs);
  return out;
}

DomainEvaluations fold_coefficients_into_domain(DomainEvaluations acc, std::span<const Fr> coefficients,
                                                std::size_t chunk_len, const EvaluationDomain& domain) {
  if (chunk_len == 0) stop_on_broken_invariant("chunks cannot have a size of zero");
  for (std::size_t begin = 0; begin < coefficients.size(); begin += chunk_len) {
    const std::size_t len = std::min(chunk_len, coefficients.size() - begin);
    std::vector<Fr> chunk(coefficients.begin() + begin, coefficients.begin() + begin + len);
    fft_in_place(domain, chunk);
    const std::size_t common = std::min(acc.evaluations.size(), chunk.size());
    parallel_for(0, common, kValuesPerTask, [&](std::size_t lo, std::size_t hi) {
      for (std::size_t i = lo; i < hi; ++i) fr_add_assign(acc.evaluations[i], chunk[i]);
    });
  }
  return acc;
}

std::vector<Fr> mul_evaluations(const EvaluationDomain&, std::span<const Fr> a, std::span<const Fr> b) {
  std::vector<Fr> c(a.begin(), a.end());
  if (c.size() != b.size()) stop_on_length_mismatch(c.size(), b.size());
  parallel_for(0, c.size(), kValuesPerTask, [&](std::size_t lo, std::size_t hi) {
    std::size_t i = lo;
#ifdef ZURO_COMMIT_FR_LANES8
    // Tasks start at multiples of eight; eight products at a time, the same values.
    for (; i + 8 <= hi; i += 8)
      lanes8::store(&c[i], lanes8::mont_mul(lanes8::load(&c[i]), lanes8::load_times16(&b[i])));
#endif
    for (; i < hi; ++i) fr_mul_in_place(c[i], b[i]);
  });
  return c;
}

}  // namespace zuro
