// The forward FFT over Fr: coefficients (lowest degree first) in, values at root^0 ..
// root^(size - 1) out. Decimation in frequency on natural-order input, then one bit-reversal.
// The GPU's device transform computes the same values from the same forward root table.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "commit/domain/evaluation_domain.h"
#include "commit/domain/fft_root_table.h"
#include "field/fr.h"

namespace zuro {

// One chunk of one pass: with lo = chunk[0, gap) and hi = chunk[gap, 2 gap), pair j becomes
// (lo[j] + hi[j], (lo[j] - hi[j]) * roots[j * step]), for as many pairs as the chunk and the
// stepped roots allow. The pairs of one chunk are spread over the pool only when gap exceeds
// 1024 and the pass has fewer chunks than `threads`.
void butterfly_io_fr(std::span<Fr> chunk, std::size_t gap, std::size_t chunks, std::size_t threads,
                     std::span<const Fr> roots, std::size_t step);

// values[i] := sum_j values[j] * root^(i j), on the calling thread's pool. `values` must hold
// exactly the domain's size; the table may be the domain's own or that of a larger domain.
// A table from which no table for the domain derives stops the process.
void fft_in_place_with_precomputation(const EvaluationDomain& domain, std::span<Fr> values, const FftRootTable& table);

// The transform of the coefficients extended with zeros to the domain's size, in a new
// vector, on the calling thread's pool. More coefficients than points stop the process.
std::vector<Fr> fft_with_precomputation(const EvaluationDomain& domain, std::span<const Fr> coefficients,
                                        const FftRootTable& table);

// Resizes v to the domain's size (zeros appended, or the tail dropped) and transforms it in
// place, building the root table on the way; all of it in a fresh pool.
void fft_in_place(const EvaluationDomain& domain, std::vector<Fr>& v);

}  // namespace zuro
