#include "host/submit/rsa_encrypt.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <algorithm>
#include <memory>

namespace zuro::host {
namespace {

struct BioFree {
  void operator()(BIO* bio) const { BIO_free_all(bio); }
};
struct PkeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct PkeyCtxFree {
  void operator()(EVP_PKEY_CTX* ctx) const { EVP_PKEY_CTX_free(ctx); }
};

// OpenSSL's own text of the latest queued error, the queue emptied.
std::string openssl_reason(const char* what) {
  std::string text = what;
  const unsigned long code = ERR_peek_last_error();
  if (code != 0) {
    char buffer[256];
    ERR_error_string_n(code, buffer, sizeof buffer);
    text += ": ";
    text += buffer;
  }
  ERR_clear_error();
  return text;
}

// The PKCS#1 v1.5 block carries at least 11 bytes of padding.
constexpr size_t kPaddingBytes = 11;

}  // namespace

Result<std::vector<uint8_t>, std::string> rsa_encrypt(std::span<const uint8_t> bytes, std::string_view pem) {
  if (pem.empty()) return Err{std::string("no public key")};
  std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
  if (!bio) return Err{openssl_reason("cannot read the public key")};
  std::unique_ptr<EVP_PKEY, PkeyFree> key(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
  if (!key) return Err{openssl_reason("the public key does not parse")};
  if (!EVP_PKEY_is_a(key.get(), "RSA")) return Err{std::string("the public key is not an RSA key")};
  const int size = EVP_PKEY_get_size(key.get());
  if (size <= static_cast<int>(kPaddingBytes)) return Err{std::string("the public key is too small")};
  const size_t k = static_cast<size_t>(size);
  const size_t piece = k - kPaddingBytes;

  std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree> ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, key.get(), nullptr));
  if (!ctx || EVP_PKEY_encrypt_init(ctx.get()) <= 0 ||
      EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) <= 0) {
    return Err{openssl_reason("cannot set up RSA encryption")};
  }
  std::vector<uint8_t> out;
  out.reserve((bytes.size() + piece - 1) / piece * k);
  for (size_t offset = 0; offset < bytes.size(); offset += piece) {
    const size_t n = std::min(piece, bytes.size() - offset);
    const size_t start = out.size();
    out.resize(start + k);
    size_t written = k;
    if (EVP_PKEY_encrypt(ctx.get(), out.data() + start, &written, bytes.data() + offset, n) <= 0 || written != k) {
      return Err{openssl_reason("RSA encryption of a piece failed")};
    }
  }
  return out;
}

}  // namespace zuro::host
