// Checks a KZG10 opening with two pairings:
//   e(C - v g - u gamma_g, h) == e(w, beta_h - z h),
// the gamma_g term only when the proof carries a hiding value u.
#pragma once

#include "base/result.h"
#include "commit/kzg/commitment_error.h"
#include "commit/kzg/kzg_commitment.h"
#include "commit/kzg/kzg_verifier_key.h"
#include "field/fr.h"

namespace zuro {

// True when the proof shows that the committed polynomial takes `value` at `point`. The
// inputs are not validated: points come from our own computation or validating readers, and
// the key's prepared forms must be those of its h and beta_h (which the check reads instead).
// The error side exists for the interface; it is never produced.
Result<bool, CommitmentError> kzg_check(const KZGVerifierKey& vk, const KZGCommitment& commitment, const Fr& point,
                                        const Fr& value, const KZGProof& proof);

}  // namespace zuro
