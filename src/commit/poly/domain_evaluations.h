// Polynomials evaluated over every point of a domain, and products of such evaluations.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <variant>
#include <vector>

#include "commit/domain/evaluation_domain.h"
#include "commit/poly/dense_polynomial.h"
#include "commit/poly/sparse_polynomial.h"
#include "field/fr.h"

namespace zuro {

// evaluations[i] is the value at root^i; built here it holds exactly `domain.size` values.
struct DomainEvaluations {
  std::vector<Fr> evaluations;
  EvaluationDomain domain;
};

// What `evaluate_over_domain` accepts: a sparse polynomial borrowed or owned, or a dense one
// borrowed or owned. Owned forms are consumed (an owned dense vector becomes the result).
using AnyPolynomial = std::variant<std::reference_wrapper<const SparsePolynomial>, SparsePolynomial,
                                   std::reference_wrapper<const DensePolynomial>, DensePolynomial>;

// p(root^i) for every point: sparse forms point by point; dense forms below the domain size
// by one FFT; larger dense forms chunk by chunk (`fold_coefficients_into_domain`), since
// x^size = 1 on the domain. Each FFT runs in a fresh pool.
DomainEvaluations evaluate_over_domain(AnyPolynomial p, EvaluationDomain domain);

// Cuts the coefficients into chunks of `chunk_len` (the last may be shorter), transforms each
// over the domain and adds it into the accumulator over their common length, in parallel on
// the calling thread's pool. A zero chunk length stops the process.
DomainEvaluations fold_coefficients_into_domain(DomainEvaluations acc, std::span<const Fr> coefficients,
                                                std::size_t chunk_len, const EvaluationDomain& domain);

// c[i] = a[i] * b[i] in a new vector, in parallel on the calling thread's pool. Vectors of
// different lengths stop the process. The domain is not read.
std::vector<Fr> mul_evaluations(const EvaluationDomain& domain, std::span<const Fr> a, std::span<const Fr> b);

}  // namespace zuro
