// Reading the encrypted solution of a submission with the pool's private key.
#ifndef ZURO_POOL_SUBMISSION_DECRYPT_H
#define ZURO_POOL_SUBMISSION_DECRYPT_H

#include <cstdint>
#include <string>
#include <vector>

namespace zuro::pool {

struct DecryptedSolution {
  std::vector<uint8_t> bytes;
  std::string error;  // empty when every piece was read
};

// The encrypted bytes are RSA PKCS#1 v1.5 blocks of the key's size, one per piece of the
// solution; the pieces are decrypted with the private key of the PEM file and joined.
DecryptedSolution decrypt_solution(const std::string& private_key_pem_path, const std::vector<uint8_t>& encrypted);

}  // namespace zuro::pool

#endif  // ZURO_POOL_SUBMISSION_DECRYPT_H
