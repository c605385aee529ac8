#include "puzzle/challenge/epoch_challenge.h"

#include <algorithm>
#include <functional>

#include "field/fr_encoding.h"
#include "puzzle/challenge/product_domain.h"
#include "puzzle/challenge/puzzle_hashing.h"

namespace zuro {

EpochInput epoch_input(uint32_t epoch_number, const Fr& epoch_block_hash) {
  EpochInput input{};
  for (int i = 0; i < 4; ++i) input[i] = static_cast<uint8_t>(epoch_number >> (8 * i));
  const std::vector<uint8_t> hash = fr_to_bytes_le(epoch_block_hash);
  std::copy(hash.begin(), hash.end(), input.begin() + 4);
  return input;
}

Result<EpochChallenge, PuzzleError> new_epoch_challenge(uint32_t epoch_number, const Fr& epoch_block_hash,
                                                        uint32_t degree) {
  const EpochInput input = epoch_input(epoch_number, epoch_block_hash);
  auto domain = product_domain(degree);
  if (!domain) return Err{std::move(domain).error()};
  EpochChallenge challenge;
  challenge.epoch_number = epoch_number;
  challenge.epoch_block_hash = epoch_block_hash;
  challenge.epoch_polynomial = hash_to_polynomial(input, degree);
  challenge.epoch_evaluations = evaluate_over_domain(std::cref(challenge.epoch_polynomial), domain.value());
  return challenge;
}

}  // namespace zuro
