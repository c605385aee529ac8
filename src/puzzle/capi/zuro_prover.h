/* The prover interface: the only door between the miner host and the prover. Plain C
 * functions over opaque handles; failures come back as null pointers, codes or special
 * targets (with one line on standard error where noted), never as exceptions.
 *
 * Order of use: create_context, create_thread_pools, create_verifier, init_context once;
 * then per job create_prove_context, run_proving (blocks until stopped) and
 * destroy_prove_context; stop_proving from any thread; prove_nonce and verify_solution for
 * single nonces. A null handle must never be passed in. */
#ifndef ZURO_PROVER_H
#define ZURO_PROVER_H

#include <stdint.h>

#include "puzzle/search/batch_limit.h" /* ZURO_PROVER_MAX_BATCH */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct VezozidContext VezozidContext; /* the prover context; lives until the process ends */
typedef struct ThreadPools ThreadPools;       /* the prover pool and its nonce counter */
typedef struct VerifyHandle VerifyHandle;     /* verifies solutions with a context's key */
typedef struct ProveContext ProveContext;     /* one job's search state */

/* Called on prover-pool threads, possibly several at once, for every nonce whose proof
 * target reaches the run's minimum. */
typedef void (*SolutionCallback)(void* user, uint64_t nonce, uint64_t proof_target);

/* "vezozid_capi_v3.2.2_cuda"; owned by the prover, valid for the life of the process. */
const char* capi_version(void);

/* Builds the proving key; null after "Failed create vezozid context: ..." on failure. */
VezozidContext* create_context(void);

/* The prover pool, with the context's current thread count and pinning; `text` is unused.
 * Null after "Failed create parallel thread pools: ..." on failure. */
ThreadPools* create_thread_pools(VezozidContext* ctx, const char* text);

/* Never null; `text` is unused. */
VerifyHandle* create_verifier(VezozidContext* ctx, const char* text);

/* Pins the process (affinity >= 0 and threads != 0: CPUs first, first+step, ..., with first =
 * affinity & 0xFFFF and step = affinity >> 16, at least 1), sets up the GPU with `parallel`
 * slots of `batch` nonces and stores the settings. The batch is read as unsigned and clamped
 * to 1..ZURO_PROVER_MAX_BATCH (4096, from puzzle/search/batch_limit.h, which this header
 * includes). 0, or -1 after "Failed init coinbase_puzzle: ..." (the settings then stay as they
 * were). */
int32_t init_context(VezozidContext* ctx, uint32_t parallel, uint32_t batch, int32_t affinity, uint32_t threads);

/* Decodes the job payload text (144 hex digits) and uploads its epoch to the GPU. Null for a
 * payload that does not decode or is a null pointer (nothing printed; degrees above 8191 are
 * refused before any work) or after "create_prove_context error: ..." when the upload fails;
 * describe_prove_context_failure then says why. The GPU holds one epoch, which every prove
 * context searches: calls must not overlap (two at once would upload two epochs into one
 * buffer), and the latest call's epoch is the one searched. Callers serialise them. */
ProveContext* create_prove_context(ThreadPools* pools, const char* payload_hex);

/* Why the calling thread's last create_prove_context gave null, for a caller that cannot see
 * standard error: "null payload text", "the payload does not decode: ..." or the upload's
 * failure ("update epoch data error ..."). "" when that call succeeded or the thread made
 * none, so an old failure never describes a later success. Kept per thread, as callers make
 * contexts on several threads. Writes NUL-terminated text, never past `length` bytes, and
 * returns the length the full text has; a null buffer or a length <= 0 gets nothing written
 * and 0. */
int32_t describe_prove_context_failure(char* out, int32_t length);

/* Searches the job on every prover-pool thread until stop_proving, the time limit (in ms;
 * 0 or less for none) or a failing batch ends it; then returns. */
void run_proving(ProveContext* pc, uint64_t minimum_target, int32_t time_limit_ms, SolutionCallback callback,
                 void* user);

/* Asks the running search to end after its current batches; returns at once. */
void stop_proving(ProveContext* pc);

/* Must not run while run_proving or prove_nonce uses the same prove context. */
void destroy_prove_context(ProveContext* pc);

/* Proves one nonce on the CPU and writes its 274-character solution text (no terminating
 * NUL) to `out`; returns its proof target. On failure prints "Failed call prove: ...", writes
 * NOTHING and returns 2^64 - 1, which is also a possible real target: zero the buffer first
 * and tell the two apart by whether it was written. */
uint64_t prove_nonce(ProveContext* pc, uint64_t nonce, char* out);

/* 0 valid; 1 proof target below the minimum; 2 the proof does not verify (or carries a hiding
 * value); -1 verification failed ("Failed call verify: ..." printed); -2 a text does not
 * decode or is a null pointer. */
int32_t verify_solution(VerifyHandle* vh, const char* payload_hex, const char* solution_hex, uint64_t minimum_target);

/* Nonces tried so far by all runs of the pool. */
uint64_t hash_count(ThreadPools* pools);

#ifdef __cplusplus
}
#endif

#endif
