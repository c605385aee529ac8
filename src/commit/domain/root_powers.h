// Tables of consecutive powers of a field element, the roots that the FFTs read.
#pragma once

#include <span>
#include <vector>

#include "commit/domain/evaluation_domain.h"
#include "field/fr.h"

namespace zuro {

// w^0, w^1, ..., w^(size/2 - 1) for the domain's size (nothing for a one-point domain).
// Up to size 128 a serial product chain; above, `compute_powers_parallel`.
std::vector<Fr> roots_of_unity(const EvaluationDomain& domain, const Fr& w);

// Given powers = g, g^2, g^4, ..., g^(2^(L-1)), fills out[i] = g^i; out must hold exactly
// 2^L values (the process stops otherwise). From L = 8 on, the table is the product of two
// half-size tables built in parallel: out[p * 2^lo + j] = g^(p * 2^lo) * g^j.
void compute_powers_parallel(std::span<Fr> out, std::span<const Fr> powers);

}  // namespace zuro
