/*
 * Loads an RSA public key from Base64 or DER and uses it to recover the message inside a
 * signature. Base64 text is decoded and handed to the DER path, so both forms pass the same
 * checks. The key is held by shared ownership, so copies of the object use one OpenSSL key.
 */
#include "engine/crypto/rsa_public_key.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <string>

#include "engine/crypto/base64.h"

namespace engine {

namespace {

struct CtxFree {
  void operator()(EVP_PKEY_CTX* ctx) const { EVP_PKEY_CTX_free(ctx); }
};

// Takes the oldest error OpenSSL queued and clears the rest, so that a later failure does not
// report this one's leftovers.
std::string OpenSslReason(const char* what) {
  unsigned long code = ERR_get_error();
  ERR_clear_error();
  if (code == 0) return what;
  char text[256];
  ERR_error_string_n(code, text, sizeof text);
  return std::string(what) + ": " + text;
}

}  // namespace

Result<RsaPublicKey> RsaPublicKey::FromBase64Der(std::string_view base64) {
  std::optional<Bytes> der = Base64::Decode(base64);
  if (!der) return Error("public key is not Base64");
  return FromDer(*der);
}

Result<RsaPublicKey> RsaPublicKey::FromDer(ByteView der) {
  if (der.empty()) return Error("public key is empty");
  const unsigned char* cursor = der.data();
  EVP_PKEY* raw = d2i_PUBKEY(nullptr, &cursor, static_cast<long>(der.size()));
  if (!raw) return Error(OpenSslReason("public key is not a DER SubjectPublicKeyInfo"));
  std::shared_ptr<EVP_PKEY> key(raw, EVP_PKEY_free);
  // d2i_PUBKEY moves the cursor past what it parsed, so a gap before the end of the input means
  // extra bytes after the key.
  if (cursor != der.data() + der.size()) return Error("public key has trailing bytes");
  if (EVP_PKEY_base_id(raw) != EVP_PKEY_RSA) return Error("public key is not an RSA key");
  return RsaPublicKey(std::move(key));
}

Result<Bytes> RsaPublicKey::RecoverPkcs1Type1(ByteView signature) const {
  size_t modulusBytes = static_cast<size_t>(EVP_PKEY_get_size(key_.get()));
  // OpenSSL reads a shorter input as a number with leading zeros; a signature is exactly one modulus.
  if (signature.size() != modulusBytes) return Error("signature length does not match the key");
  std::unique_ptr<EVP_PKEY_CTX, CtxFree> ctx(EVP_PKEY_CTX_new(key_.get(), nullptr));
  if (!ctx || EVP_PKEY_verify_recover_init(ctx.get()) != 1 ||
      EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) != 1) {
    return Error(OpenSslReason("public-key operation could not start"));
  }
  // The message is always shorter than the modulus: type 1 padding takes at least 11 bytes,
  // leaving at most 245 of 256 for a 2048-bit key.
  Bytes out(modulusBytes);
  size_t written = out.size();
  if (EVP_PKEY_verify_recover(ctx.get(), out.data(), &written, signature.data(), signature.size()) != 1) {
    return Error(OpenSslReason("signature padding is broken"));
  }
  out.resize(written);
  return out;
}

int RsaPublicKey::ModulusBits() const { return EVP_PKEY_get_bits(key_.get()); }

}  // namespace engine
