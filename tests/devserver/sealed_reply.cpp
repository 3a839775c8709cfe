/*
 * Sends game commands to the dev server and opens the encrypted, signed replies. SendCommand()
 * posts the request; OpenSealed() then decrypts the body, recovers the text inside the signature
 * with the server's public key, and computes the digest that text should equal. It returns both
 * values without comparing them, so the caller has to. The digest covers the verify string, so the
 * same string must be given to both functions. A body, key or signature that can't be decoded or
 * opened throws std::runtime_error.
 */
#include "tests/devserver/sealed_reply.h"

#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace qylvane::testing {

namespace {

// Every 4 characters give 3 bytes, and the extra 3 bytes of room cover the rounding down in the
// division.
std::string Base64Decode(const std::string& text) {
  std::string out(text.size() / 4 * 3 + 3, '\0');
  const int length =
      EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()), reinterpret_cast<const unsigned char*>(text.data()),
                      static_cast<int>(text.size()));
  if (length < 0) throw std::runtime_error("not Base64");
  std::size_t size = static_cast<std::size_t>(length);
  // EVP_DecodeBlock counts the padding characters as zero bytes.
  if (!text.empty() && text.back() == '=') --size;
  // For "TQ==" the decoder reports 3 bytes, and the two padding characters bring that down to the
  // 1 real byte.
  if (text.size() > 1 && text[text.size() - 2] == '=') --size;
  out.resize(size);
  return out;
}

// Gives 32 lower-case digits, high half of each byte first, so 0xA3 becomes "a3". The case matters
// because the result is compared as text.
std::string Md5Hex(const std::string& text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
  std::string hex;
  static constexpr char kHex[] = "0123456789abcdef";
  for (unsigned int i = 0; i < length; ++i) {
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 0xF];
  }
  return hex;
}

// The key must hold 32 bytes and the iv 16, since OpenSSL gets bare pointers and can't check their
// lengths. OpenSSL's own padding is turned off, so the cipher text must be whole 16-byte blocks
// and the pad is cut by hand: 32 bytes ending in the value 5 leave 27.
std::string Decrypt(const std::string& cipher, const std::string& key, const std::string& iv) {
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  std::vector<unsigned char> plain(cipher.size() + 16);
  int written = 0;
  int last = 0;
  if (EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                         reinterpret_cast<const unsigned char*>(iv.data())) != 1 ||
      EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1 ||
      EVP_DecryptUpdate(ctx.get(), plain.data(), &written, reinterpret_cast<const unsigned char*>(cipher.data()),
                        static_cast<int>(cipher.size())) != 1 ||
      EVP_DecryptFinal_ex(ctx.get(), plain.data() + written, &last) != 1) {
    throw std::runtime_error("the body does not decrypt");
  }
  const std::size_t size = static_cast<std::size_t>(written + last);
  // Without this check an empty text would make the index below wrap around.
  if (size == 0) throw std::runtime_error("the body decrypts to nothing");
  const std::size_t pad = plain[size - 1];
  // Keeps the subtraction below from wrapping when the last byte is larger than the text is long.
  if (pad > size) throw std::runtime_error("the pad length exceeds the text");
  return std::string(reinterpret_cast<const char*>(plain.data()), size - pad);
}

std::string RecoverSigned(const std::string& signature, const std::string& publicKeyBase64) {
  const std::string der = Base64Decode(publicKeyBase64);
  // d2i_PUBKEY moves the pointer it is given, so it gets a separate cursor.
  const auto* cursor = reinterpret_cast<const unsigned char*>(der.data());
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(d2i_PUBKEY(nullptr, &cursor, static_cast<long>(der.size())),
                                                          EVP_PKEY_free);
  if (!key) throw std::runtime_error("the public key does not parse");
  std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new(key.get(), nullptr),
                                                                  EVP_PKEY_CTX_free);
  // The key size is the upper bound for the output; the call then sets length to the bytes really
  // recovered.
  std::vector<unsigned char> out(static_cast<std::size_t>(EVP_PKEY_get_size(key.get())));
  std::size_t length = out.size();
  // No digest type is set, so the result is the signed bytes themselves with only the PKCS#1
  // padding removed.
  if (EVP_PKEY_verify_recover_init(ctx.get()) != 1 || EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) != 1 ||
      EVP_PKEY_verify_recover(ctx.get(), out.data(), &length, reinterpret_cast<const unsigned char*>(signature.data()),
                              signature.size()) != 1) {
    throw std::runtime_error("the signature does not open with the public key");
  }
  return std::string(reinterpret_cast<const char*>(out.data()), length);
}

}  // namespace

OpenedReply OpenSealed(const HttpReply& reply, const DevClientConfig& config, const std::string& verify) {
  OpenedReply opened;
  opened.text = Decrypt(Base64Decode(reply.body), config.responseKey, config.responseIv);
  opened.signedText = RecoverSigned(Base64Decode(reply.Header("sign").value_or("")), config.serverPublicKey);
  // The order of the three parts is fixed: another order gives another digest.
  opened.digest = Md5Hex(opened.text + reply.Header("user-id").value_or("") + verify);
  return opened;
}

HttpReply SendCommand(DevServer& server, const std::string& command, const std::string& token, const std::string& body,
                      const std::string& verify) {
  std::vector<HttpHeader> headers = {
      {"verify", verify}, {"Content-Type", "application/json"}, {"Accept", "application/json"}};
  // An empty token sends no header at all, which makes the request one without a user.
  if (!token.empty()) headers.push_back({"token", token});
  return server.Post("/game/" + command, body, headers);
}

}  // namespace qylvane::testing
