// Batch inversion of scalar-field elements (Montgomery's trick): one field inversion per
// chunk and three multiplications per element instead of one inversion per element.
#pragma once

#include <cstddef>
#include <span>

#include "field/fr.h"

namespace zuro {

// Every non-zero x in v becomes c * x^-1; zeros stay zero.
void fr_batch_inverse_serial(std::span<Fr> v, const Fr& c);

// Every non-zero x in v becomes x^-1, zeros stay zero. The slice is cut into chunks of
// `fr_batch_inverse_chunk_size` elements that run in parallel on the calling thread's pool.
void fr_batch_inverse(std::span<Fr> v);

// len / threads when there are at least as many elements as threads, else 1 (so every
// element is its own chunk); never 0.
std::size_t fr_batch_inverse_chunk_size(std::size_t len, std::size_t threads);

}  // namespace zuro
