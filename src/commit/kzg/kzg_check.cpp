#include "commit/kzg/kzg_check.h"

#include "curve/final_exponentiation.h"
#include "curve/glv.h"
#include "curve/miller_loop.h"
#include "field/fq12.h"

namespace zuro {

// The equation e(C - v g - u gamma_g, h) == e(w, beta_h - z h) is checked in the equivalent
// form e(C - v g - u gamma_g + z w, h) * e(-w, beta_h) == 1: bilinearity moves the
// multiplication by z from G2 to G1, the key's prepared lines spare preparing h and beta_h,
// and the two Miller loops share one final exponentiation. Four times cheaper than two
// separate pairings, with the same answer for points of the groups.
Result<bool, CommitmentError> kzg_check(const KZGVerifierKey& vk, const KZGCommitment& commitment, const Fr& point,
                                        const Fr& value, const KZGProof& proof) {
  G1Projective inner = g1_from_affine(commitment.point);
  g1_sub_assign(inner, g1_mul_glv(g1_from_affine(vk.g), value));
  if (proof.hiding_value) g1_sub_assign(inner, g1_mul_glv(g1_from_affine(vk.gamma_g), *proof.hiding_value));
  g1_add_assign(inner, g1_mul_glv(g1_from_affine(proof.w), point));

  Fq12 f = miller_loop(g1_prepare(g1_to_affine(inner)), vk.prepared_h);
  fq12_mul_assign(f, miller_loop(g1_prepare(g1_affine_neg(proof.w)), vk.prepared_beta_h));
  // Never absent: Miller loop values are products of non-zero line values.
  const auto e = final_exponentiation(f);
  return e.has_value() && fq6_eq(e->c0, kFq12One.c0) && fq6_eq(e->c1, kFq12One.c1);
}

}  // namespace zuro
