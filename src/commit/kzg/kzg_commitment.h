// The records a KZG10 commitment and its opening travel in: plain values, copied freely.
#pragma once

#include <optional>

#include "curve/g1.h"
#include "field/fr.h"

namespace zuro {

// The committed point.
struct KZGCommitment {
  G1Affine point;

  friend bool operator==(const KZGCommitment&, const KZGCommitment&) = default;
};

// The witness point of an opening; a hiding commitment's opening also carries the blinding
// polynomial's value at the opening point.
struct KZGProof {
  G1Affine w;
  std::optional<Fr> hiding_value;

  friend bool operator==(const KZGProof&, const KZGProof&) = default;
};

}  // namespace zuro
