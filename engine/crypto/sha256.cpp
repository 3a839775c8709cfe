/*
 * Computes SHA-256 in one call or over many updates; the constructor readies the context for the
 * first Update and Finish readies it again, so one object can hash several inputs in turn.
 */
#include "engine/crypto/sha256.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace engine {

struct Sha256::Context {
  EVP_MD_CTX* md = EVP_MD_CTX_new();
  ~Context() { EVP_MD_CTX_free(md); }
};

Sha256::Sha256() : context_(std::make_unique<Context>()) {
  if (!context_->md) throw std::runtime_error("OpenSSL could not make a digest context");
  Reset();
}

Sha256::~Sha256() = default;

void Sha256::Reset() { EVP_DigestInit_ex(context_->md, EVP_sha256(), nullptr); }

void Sha256::Update(ByteView bytes) { EVP_DigestUpdate(context_->md, bytes.data(), bytes.size()); }

Sha256::Digest Sha256::Finish() {
  Digest digest{};
  unsigned int length = 0;
  EVP_DigestFinal_ex(context_->md, digest.data(), &length);
  // A finalised OpenSSL context takes no more data until it is initialised again.
  Reset();
  return digest;
}

Sha256::Digest Sha256::Of(ByteView bytes) {
  Digest digest{};
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr);
  return digest;
}

std::string Sha256::Hex(const Digest& digest) { return ToHex(digest); }

// Uppercase digits fail, since Hex never writes them.
bool Sha256::IsHex(std::string_view text) {
  if (text.size() != 64) return false;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

}  // namespace engine
