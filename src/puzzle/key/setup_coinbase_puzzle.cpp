#include "puzzle/key/setup_coinbase_puzzle.h"

#include "commit/domain/ifft_g1.h"
#include "commit/srs/universal_srs.h"
#include "puzzle/challenge/product_domain.h"

namespace zuro {

Result<CoinbasePuzzle, PuzzleError> setup_coinbase_puzzle() {
  // The SRS lives for this set-up only; its compiled-in items stay loaded for the process.
  UniversalSrsCell cell;
  const UniversalSRS& srs = cell.get_or_init();
  const EvaluationDomain domain = product_domain(kPuzzleDegree).value();

  auto powers = srs.powers->copy_powers_for_range(0, domain.size);
  if (!powers) return Err{PuzzleError{to_string(powers.error())}};
  std::vector<G1Projective> projective;
  projective.reserve(powers.value().size());
  for (const G1Affine& p : powers.value()) projective.push_back(g1_from_affine(p));
  powers.value() = {};
  std::vector<G1Affine> lagrange_basis = g1_batch_normalize(ifft_g1(domain, projective));
  projective = {};

  FftRootTable fft_precomputation = precompute_fft(domain);
  std::vector<Fr> elements = domain_elements(domain);

  auto g = srs.powers->copy_powers_for_range(0, 1);
  if (!g) return Err{PuzzleError{to_string(g.error())}};

  KZGVerifierKey vk{
      .g = g.value().front(),
      .gamma_g = G1Affine{},  // the point at infinity: the puzzle never hides
      .h = srs.h,
      .beta_h = srs.powers->beta_h(),
      .prepared_h = srs.prepared_h,
      .prepared_beta_h = srs.prepared_beta_h,
  };
  auto key = std::make_shared<const CoinbaseProvingKey>(CoinbaseProvingKey{
      .product_domain = domain,
      .product_domain_elements = std::move(elements),
      .lagrange_basis = std::move(lagrange_basis),
      .fft_precomputation = std::move(fft_precomputation),
      .verifying_key = std::move(vk),
  });
  return CoinbasePuzzle::prover(std::move(key));
}

}  // namespace zuro
