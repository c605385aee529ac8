// The inverse FFT over G1 points: p[i] := size_inv * sum_j root_inv^(i j) p[j]. Applied to
// the powers beta^j G of the reference string it yields the Lagrange basis L_i(beta) G.
// Decimation in time on bit-reversed input, using the inverse roots, then one scaling pass.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "commit/domain/evaluation_domain.h"
#include "curve/g1.h"
#include "field/fr.h"

namespace zuro {

// One chunk of one pass: with lo = chunk[0, gap) and hi = chunk[gap, 2 gap) and
// w = roots[j * step], pair j becomes (lo[j] + w hi[j], lo[j] - w hi[j]). The same pairing
// bounds and the same rule for going parallel as the forward transform's butterflies.
void butterfly_oi_g1(std::span<G1Projective> chunk, std::size_t gap, std::size_t chunks, std::size_t threads,
                     std::span<const Fr> roots, std::size_t step);

// The transform in place, on the calling thread's pool (the inverse root table is built in
// a fresh one). `points` must hold exactly the domain's size.
void ifft_g1_in_place(const EvaluationDomain& domain, std::span<G1Projective> points);

// The transform of the points, cut to or padded with the zero point to the domain's size,
// in a new vector; all of it in a fresh pool of `max_available_threads` threads.
std::vector<G1Projective> ifft_g1(const EvaluationDomain& domain, std::span<const G1Projective> points);

}  // namespace zuro
