// Seals a game reply the way the client checks it: the body is Base64 of the AES-256-CBC ciphertext of
// the text (PKCS#7 padding), and "sign" is Base64 of the RSA private-key operation (PKCS#1 v1.5 type 1)
// over the ASCII text of MD5hex(text + user id + the request's check string).
#pragma once

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace devserver {

class CryptoError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::string Base64Encode(std::string_view bytes);
std::string Md5Hex(std::string_view bytes);

// The server's RSA key pair, kept as a PEM file in the data folder.
class ServerKeyPair {
 public:
  // Reads the key from path, or makes one of the given size and writes it there when the file is missing.
  static ServerKeyPair LoadOrCreate(const std::string& path, int bits);
  // Base64 of the DER SubjectPublicKeyInfo: the form the client's settings take.
  std::string PublicKeyBase64() const;
  EVP_PKEY* Key() const { return key_.get(); }

 private:
  struct Free {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
  };
  explicit ServerKeyPair(EVP_PKEY* key) : key_(key) {}
  std::unique_ptr<EVP_PKEY, Free> key_;
};

struct SealedReply {
  std::string body;  // Base64 ciphertext
  std::string sign;  // Base64 signature
};

class ReplySealer {
 public:
  // key: 32 bytes, iv: 16 bytes (throws CryptoError otherwise).
  ReplySealer(std::string key, std::string iv, const ServerKeyPair& keyPair);

  SealedReply Seal(std::string_view text, std::string_view userId, std::string_view verify) const;

 private:
  std::string key_;
  std::string iv_;
  const ServerKeyPair& keyPair_;
};

}  // namespace devserver
