/*
 * Runs AES-256-CBC in either direction through one helper, which checks the sizes, drives
 * OpenSSL's init, update and final steps, and gives nullopt when a check or step fails.
 */
#include "engine/crypto/aes_cbc.h"

#include <openssl/evp.h>

#include <memory>

namespace engine {

namespace {

struct CtxFree {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

std::optional<Bytes> Run(bool encrypt, ByteView key, ByteView iv, ByteView input, AesPadding padding) {
  if (key.size() != AesCbc::kKeySize || iv.size() != AesCbc::kBlockSize) return std::nullopt;
  bool padded = padding == AesPadding::Pkcs7;
  // Only padded encryption takes any length, because the padding fills the last block: 20 bytes
  // encrypt to 32 with PKCS#7 but fail in the other cases.
  if ((!padded || !encrypt) && input.size() % AesCbc::kBlockSize != 0) return std::nullopt;
  std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
  if (!ctx) return std::nullopt;
  if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1) {
    return std::nullopt;
  }
  EVP_CIPHER_CTX_set_padding(ctx.get(), padded ? 1 : 0);
  Bytes out(input.size() + AesCbc::kBlockSize);
  int written = 0;
  if (!input.empty() &&
      EVP_CipherUpdate(ctx.get(), out.data(), &written, input.data(), static_cast<int>(input.size())) != 1) {
    return std::nullopt;
  }
  int tail = 0;
  // Padded encryption writes its last block here, so empty input still yields 16 bytes; padded
  // decryption checks and strips the padding here.
  if (EVP_CipherFinal_ex(ctx.get(), out.data() + written, &tail) != 1) return std::nullopt;
  out.resize(static_cast<size_t>(written + tail));
  return out;
}

}  // namespace

std::optional<Bytes> AesCbc::Encrypt(ByteView key, ByteView iv, ByteView plain, AesPadding padding) {
  return Run(true, key, iv, plain, padding);
}

std::optional<Bytes> AesCbc::Decrypt(ByteView key, ByteView iv, ByteView cipher, AesPadding padding) {
  return Run(false, key, iv, cipher, padding);
}

}  // namespace engine
