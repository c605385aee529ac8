#include "submission_decrypt.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <memory>

#include "regular_file.h"

namespace zuro::pool {

namespace {

struct BioFree {
  void operator()(BIO* bio) const { BIO_free_all(bio); }
};
struct KeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct ContextFree {
  void operator()(EVP_PKEY_CTX* context) const { EVP_PKEY_CTX_free(context); }
};

// The thread is the miner's: what OpenSSL queued about a failure is not left on it.
struct ErrorQueueClear {
  ErrorQueueClear() = default;
  ErrorQueueClear(const ErrorQueueClear&) = delete;
  ErrorQueueClear& operator=(const ErrorQueueClear&) = delete;
  ~ErrorQueueClear() { ERR_clear_error(); }
};

DecryptedSolution failure(std::string text) { return DecryptedSolution{{}, std::move(text)}; }

constexpr size_t kLongestKeyFile = 1 << 20;

// Asked for the pass phrase of an encrypted key: notes that it was asked and refuses, so that
// OpenSSL never prompts on a terminal from inside the miner's submission.
int refuse_pass_phrase(char* /*buffer*/, int /*size*/, int /*writing*/, void* asked) {
  *static_cast<bool*>(asked) = true;
  return -1;
}

}  // namespace

DecryptedSolution decrypt_solution(const std::string& private_key_pem_path, const std::vector<uint8_t>& encrypted) {
  const ErrorQueueClear clear_errors_on_return;
  const FileText pem = read_regular_file(private_key_pem_path, kLongestKeyFile);
  if (!pem.text) return failure("cannot read private key " + private_key_pem_path + ": " + pem.error);
  std::unique_ptr<BIO, BioFree> file(BIO_new_mem_buf(pem.text->data(), static_cast<int>(pem.text->size())));
  if (!file) return failure("cannot read private key " + private_key_pem_path + ": out of memory");
  bool asked = false;
  std::unique_ptr<EVP_PKEY, KeyFree> key(PEM_read_bio_PrivateKey(file.get(), nullptr, &refuse_pass_phrase, &asked));
  if (!key && asked) {
    return failure("private key " + private_key_pem_path + " is protected by a pass phrase, which is not asked for");
  }
  if (!key || EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_RSA) {
    return failure("no RSA private key in " + private_key_pem_path);
  }
  const int block_size = EVP_PKEY_get_size(key.get());
  if (block_size <= 0 || encrypted.empty() || encrypted.size() % static_cast<size_t>(block_size) != 0) {
    return failure("encrypted size " + std::to_string(encrypted.size()) + " is not a multiple of the key size " +
                   std::to_string(block_size));
  }
  std::unique_ptr<EVP_PKEY_CTX, ContextFree> context(EVP_PKEY_CTX_new(key.get(), nullptr));
  if (!context || EVP_PKEY_decrypt_init(context.get()) <= 0 ||
      EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_PADDING) <= 0) {
    return failure("cannot set up RSA decryption");
  }
  // Newer OpenSSL answers a bad block with random bytes instead of an error unless told not
  // to; a pool wants to know. Older releases do not know the setting and always fail.
  EVP_PKEY_CTX_ctrl_str(context.get(), "rsa_pkcs1_implicit_rejection", "0");
  DecryptedSolution result;
  std::vector<uint8_t> piece(static_cast<size_t>(block_size));
  for (size_t offset = 0; offset < encrypted.size(); offset += static_cast<size_t>(block_size)) {
    size_t piece_size = piece.size();
    if (EVP_PKEY_decrypt(context.get(), piece.data(), &piece_size, encrypted.data() + offset,
                         static_cast<size_t>(block_size)) <= 0) {
      return failure("piece at byte " + std::to_string(offset) + " does not decrypt with this key");
    }
    result.bytes.insert(result.bytes.end(), piece.begin(), piece.begin() + static_cast<long>(piece_size));
  }
  return result;
}

}  // namespace zuro::pool
