/* The largest batch the prover works with; larger ones are clamped to it. A plain C macro
 * because the prover's C header (puzzle/capi/zuro_prover.h) gives it to its callers. */
#ifndef ZURO_PUZZLE_BATCH_LIMIT_H
#define ZURO_PUZZLE_BATCH_LIMIT_H

#define ZURO_PROVER_MAX_BATCH 4096

#endif
