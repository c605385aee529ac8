// Builds the proving key once per prover context from the program's universal SRS.
#pragma once

#include "base/result.h"
#include "puzzle/key/coinbase_puzzle.h"
#include "puzzle/puzzle_error.h"

namespace zuro {

// The Prover puzzle, or the SRS's error text. An SRS that cannot be loaded at all stops the
// process.
Result<CoinbasePuzzle, PuzzleError> setup_coinbase_puzzle();

}  // namespace zuro
