// The puzzle's keys: the proving key over the product domain of degree 8191 (Lagrange basis,
// FFT roots, domain elements, verifying key), shared by every prover of the process, or a
// bare verifying key.
#pragma once

#include <memory>
#include <variant>
#include <vector>

#include "commit/domain/evaluation_domain.h"
#include "commit/domain/fft_root_table.h"
#include "commit/kzg/kzg_verifier_key.h"
#include "curve/g1.h"
#include "field/fr.h"

namespace zuro {

struct CoinbaseProvingKey {
  EvaluationDomain product_domain;
  // root^0 .. root^16383, starting from one.
  std::vector<Fr> product_domain_elements;
  // Point i commits to the i-th Lagrange polynomial; the GPU reads them with the 104-byte
  // stride of G1Affine.
  std::vector<G1Affine> lagrange_basis;
  FftRootTable fft_precomputation;
  KZGVerifierKey verifying_key;
};

// Copies share the keys.
class CoinbasePuzzle {
 public:
  static CoinbasePuzzle prover(std::shared_ptr<const CoinbaseProvingKey> key) { return CoinbasePuzzle(std::move(key)); }
  static CoinbasePuzzle verifier(std::shared_ptr<const KZGVerifierKey> key) { return CoinbasePuzzle(std::move(key)); }

  bool is_prover() const { return std::holds_alternative<std::shared_ptr<const CoinbaseProvingKey>>(key_); }
  // Null for a verifier.
  const CoinbaseProvingKey* proving_key() const {
    const auto* key = std::get_if<std::shared_ptr<const CoinbaseProvingKey>>(&key_);
    return key ? key->get() : nullptr;
  }
  // The proving key's verifying key, or the verifier's own.
  const KZGVerifierKey& verifying_key() const {
    if (const CoinbaseProvingKey* key = proving_key()) return key->verifying_key;
    return *std::get<std::shared_ptr<const KZGVerifierKey>>(key_);
  }

 private:
  using Key = std::variant<std::shared_ptr<const CoinbaseProvingKey>, std::shared_ptr<const KZGVerifierKey>>;
  explicit CoinbasePuzzle(Key key) : key_(std::move(key)) {}

  Key key_;
};

}  // namespace zuro
