// An RSA public key (OpenSSL) and the one operation the game needs of it: recovering the message that
// the holder of the private key "signed" with PKCS#1 v1.5 block type 1 (0x00 0x01 0xFF.. 0x00 message).
#pragma once

#include <memory>
#include <string_view>

#include "engine/core/result.h"
#include "engine/crypto/bytes.h"

typedef struct evp_pkey_st EVP_PKEY;

namespace engine {

class RsaPublicKey {
 public:
  // Base64 text of a DER SubjectPublicKeyInfo; anything else, or a key that is not RSA, fails.
  static Result<RsaPublicKey> FromBase64Der(std::string_view base64);
  static Result<RsaPublicKey> FromDer(ByteView der);

  // The public-key operation on `signature`, then the type-1 padding removed. A signature of the
  // wrong length or with broken padding fails.
  Result<Bytes> RecoverPkcs1Type1(ByteView signature) const;
  int ModulusBits() const;

 private:
  explicit RsaPublicKey(std::shared_ptr<EVP_PKEY> key) : key_(std::move(key)) {}
  std::shared_ptr<EVP_PKEY> key_;
};

}  // namespace engine
