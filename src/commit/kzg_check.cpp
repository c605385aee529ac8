#include "commit/kzg_check.h"

#include "curve/glv.h"
#include "curve/pairing.h"
#include "field/fq12.h"

namespace zuro {

Result<bool, CommitmentError> kzg_check(const KZGVerifierKey& vk, const KZGCommitment& commitment, const Fr& point,
                                        const Fr& value, const KZGProof& proof) {
  G1Projective inner = g1_from_affine(commitment.point);
  g1_sub_assign(inner, g1_mul_glv(g1_from_affine(vk.g), value));
  if (proof.hiding_value) g1_sub_assign(inner, g1_mul_glv(g1_from_affine(vk.gamma_g), *proof.hiding_value));
  const Fq12 lhs = pairing(inner, vk.h);

  G2Projective rhs_g2 = g2_from_affine(vk.beta_h);
  g2_sub_assign(rhs_g2, g2_mul_glv(g2_from_affine(vk.h), point));
  const Fq12 rhs = pairing(proof.w, rhs_g2);

  return fq6_eq(lhs.c0, rhs.c0) && fq6_eq(lhs.c1, rhs.c1);
}

}  // namespace zuro
