/* A C program that uses the prover through its header alone: it must compile as C and link
 * against the one prover library. */
#include <stdio.h>
#include <string.h>

#include "puzzle/capi/zuro_prover.h"

/* The batch limit is an integer constant expression in C too. */
enum { kMaxBatch = ZURO_PROVER_MAX_BATCH };

int main(void) {
  const char* version = capi_version();
  printf("%s\n", version);
  return strcmp(version, "vezozid_capi_v3.2.2_cuda") == 0 && version == capi_version() && kMaxBatch == 4096 ? 0 : 1;
}
