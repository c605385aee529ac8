// Runs the constant-time host routines on inputs that memcheck holds for undefined: a branch
// or an address that depends on them is reported as "Conditional jump or move depends on
// uninitialised value(s)" (or an invalid read), which fails the test. Conditional moves and
// arithmetic only carry the undefined bits along. Run under valgrind by CTest.
#include <valgrind/memcheck.h>

#include <cstdint>
#include <cstdio>

#include "gpu/host/bytes_ct.h"
#include "gpu/host/fp384_add.h"
#include "gpu/host/fp384_inverse.h"
#include "gpu/host/fp384_mont.h"
#include "gpu/host/host_fp_inverse.h"
#include "gpu/host/host_fq_constants.h"
#include "gpu/host/host_normalize.h"

using namespace zuro::gpu;

int main() {
  const uint64_t* q = kHostQ;
  uint64_t p_left[6];
  for (int i = 5; i > 0; --i) p_left[i] = (q[i] << 7) | (q[i - 1] >> 57);
  p_left[0] = q[0] << 7;

  // Secret inputs below q, then marked undefined.
  uint64_t x[6] = {0x0123456789abcdef, 0xfedcba9876543210, 0x0f1e2d3c4b5a6978,
                   0x8796a5b4c3d2e1f0, 0x1122334455667788, 0x00ae3a4617c510ea};
  uint64_t y[6] = {0x8508c00000000000, 0x170b5d4430000000, 0x1ef3622fba094800,
                   0x1a22d9f300f5138f, 0xc63b05c06ca1493b, 0x01ae3a4617c510ea};  // q - 1
  uint64_t wide[12];
  for (int i = 0; i < 12; ++i) wide[i] = 0x9e3779b97f4a7c15 * (i + 1);
  VALGRIND_MAKE_MEM_UNDEFINED(x, sizeof(x));
  VALGRIND_MAKE_MEM_UNDEFINED(y, sizeof(y));
  VALGRIND_MAKE_MEM_UNDEFINED(wide, sizeof(wide));

  uint64_t r[6], inv[12], acc = 0;
  fp384_mont_mul(r, x, y, q, kHostQNinv);
  fp384_mont_square(r, r, q, kHostQNinv);
  fp384_mont_reduce(r, wide, q, kHostQNinv);
  fp384_from_mont(r, x, q, kHostQNinv);
  fp384_add_mod(r, x, y, q);
  fp384_sub_mod(r, x, y, q);
  fp384_double_n(r, x, 3, q);
  fp384_halve_n(r, x, 3, q);
  fp384_cond_negate(r, x, y[0], q);
  acc += fp384_sign_parity(x, q);
  acc += bytes_are_zero(x, 48);
  acc += bytes_are_equal(x, y, 48);
  bytes_select_48(r, x, y, static_cast<uint32_t>(y[1]));
  fp384_ct_inverse_wide(inv, x, q, p_left);
  host_fp_t in, out;
  for (int i = 0; i < 6; ++i) in.words[i] = x[i];
  fp_inverse_ct(&out, 1, &in);

  // Normalisation of a few points, whether each is at infinity secret too: ZZZ is x, y or 0
  // through selects on undefined bits, X, Y and ZZ are all undefined.
  host_xyzz_t points[5];
  host_affine_t affine[5];
  for (int k = 0; k < 5; ++k) {
    const uint64_t keep = 0 - ((wide[k] >> 7) & 1);  // undefined mask
    for (int i = 0; i < 6; ++i) {
      points[k].X.words[i] = y[i];
      points[k].Y.words[i] = x[i];
      points[k].ZZ.words[i] = (k % 2 ? x : y)[i];
      points[k].ZZZ.words[i] = (k % 2 ? y : x)[i] & keep;
    }
  }
  xyzz_to_affine_batch(points, affine, 5);
  xyzz_to_affine_each(points, affine, 5);

  // Only the fact that the run ended is printed; the values stay unread.
  VALGRIND_MAKE_MEM_DEFINED(&acc, sizeof(acc));
  std::printf("constant-time routines ran\n");
  return 0;
}
