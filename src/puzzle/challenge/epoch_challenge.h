// An epoch's puzzle: its number and block hash, the polynomial hashed from them and that
// polynomial's values over the product domain of its degree.
#pragma once

#include <array>
#include <cstdint>

#include "base/result.h"
#include "commit/poly/dense_polynomial.h"
#include "commit/poly/domain_evaluations.h"
#include "field/fr.h"
#include "puzzle/puzzle_error.h"

namespace zuro {

struct EpochChallenge {
  uint32_t epoch_number = 0;
  Fr epoch_block_hash;
  DensePolynomial epoch_polynomial;
  DomainEvaluations epoch_evaluations;

  // The degree is not stored: 0 for the zero polynomial, else the coefficient count minus one.
  uint32_t degree() const {
    return epoch_polynomial.coeffs.empty() ? 0 : static_cast<uint32_t>(epoch_polynomial.coeffs.size() - 1);
  }
};

using EpochInput = std::array<uint8_t, 36>;

// u32 LE epoch number, then the block hash's 32 canonical bytes.
EpochInput epoch_input(uint32_t epoch_number, const Fr& epoch_block_hash);

// The product domain is checked before any hashing, so a refused degree costs nothing.
Result<EpochChallenge, PuzzleError> new_epoch_challenge(uint32_t epoch_number, const Fr& epoch_block_hash,
                                                        uint32_t degree);

}  // namespace zuro
