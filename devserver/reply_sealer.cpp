/*
 * Seals game replies with OpenSSL and manages the RSA key that signs them. The key pair is loaded
 * from its PEM file or generated and stored, then lent to the sealer by reference, so it must
 * outlive the sealer. Sealing encrypts the text and, separately, signs a digest of the same plain
 * text, so the signature covers what the client reads after decryption, not the ciphertext.
 */
#include "devserver/reply_sealer.h"

#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <cstdio>
#include <filesystem>
#include <vector>

namespace devserver {

namespace {

struct CipherCtxFree {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
struct PkeyCtxFree {
  void operator()(EVP_PKEY_CTX* ctx) const { EVP_PKEY_CTX_free(ctx); }
};
// unique_ptr skips its deleter for a null pointer, so a failed fopen never reaches fclose, which
// must not be given null.
struct FileClose {
  void operator()(FILE* file) const { std::fclose(file); }
};

const unsigned char* Bytes(std::string_view text) { return reinterpret_cast<const unsigned char*>(text.data()); }

}  // namespace

std::string Base64Encode(std::string_view bytes) {
  // Every started group of 3 bytes takes 4 characters: 32 bytes give 4 * (34 / 3) = 44.
  // EVP_EncodeBlock also writes a closing NUL, which lands on the string's own terminator and is
  // not counted in its result.
  std::string out(4 * ((bytes.size() + 2) / 3), '\0');
  const int written =
      EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), Bytes(bytes), static_cast<int>(bytes.size()));
  out.resize(static_cast<std::size_t>(written));
  return out;
}

std::string Md5Hex(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr) != 1) {
    throw CryptoError("MD5 failed");
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < length; ++i) {
    // High half first, so the byte 0x3A gives "3a". The case of the digits matters, because Seal
    // signs them as text.
    out += kHex[digest[i] >> 4];
    out += kHex[digest[i] & 0xF];
  }
  return out;
}

// Only a missing file leads to a new key: one that exists but cannot be used throws and is left as
// it is. For a loaded key, bits is ignored.
ServerKeyPair ServerKeyPair::LoadOrCreate(const std::string& path, int bits) {
  if (std::filesystem::exists(path)) {
    std::unique_ptr<FILE, FileClose> file(std::fopen(path.c_str(), "rb"));
    if (!file) throw CryptoError("cannot read the key file " + path);
    EVP_PKEY* key = PEM_read_PrivateKey(file.get(), nullptr, nullptr, nullptr);
    if (key == nullptr) throw CryptoError("the key file " + path + " holds no readable private key");
    // The key is still a bare pointer here, so it has to be freed by hand before the throw.
    if (EVP_PKEY_get_base_id(key) != EVP_PKEY_RSA) {
      EVP_PKEY_free(key);
      throw CryptoError("the key file " + path + " holds no RSA key");
    }
    return ServerKeyPair(key);
  }
  if (bits < 1024) throw CryptoError("an RSA key needs at least 1024 bits");
  EVP_PKEY* key = EVP_RSA_gen(static_cast<unsigned int>(bits));
  if (key == nullptr) throw CryptoError("RSA key generation failed");
  // From here the pair owns the key, so a throw below frees it; the bare pointer stays usable
  // while the pair lives.
  ServerKeyPair pair(key);
  // Written under a temporary name first, so an interrupted start never leaves half a key behind.
  const std::string temporary = path + ".new";
  {
    // The inner block closes the file, and so flushes it, before the rename puts it in place.
    std::unique_ptr<FILE, FileClose> file(std::fopen(temporary.c_str(), "wb"));
    if (!file || PEM_write_PrivateKey(file.get(), key, nullptr, nullptr, 0, nullptr, nullptr) != 1) {
      throw CryptoError("cannot write the key file " + temporary);
    }
  }
  std::filesystem::permissions(temporary, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  std::filesystem::rename(temporary, path);
  return pair;
}

std::string ServerKeyPair::PublicKeyBase64() const {
  unsigned char* der = nullptr;
  // Given a null der, i2d_PUBKEY allocates the buffer itself, hence the OPENSSL_free after the
  // copy.
  const int length = i2d_PUBKEY(key_.get(), &der);
  if (length <= 0) throw CryptoError("cannot encode the public key");
  std::string bytes(reinterpret_cast<char*>(der), static_cast<std::size_t>(length));
  OPENSSL_free(der);
  return Base64Encode(bytes);
}

ReplySealer::ReplySealer(std::string key, std::string iv, const ServerKeyPair& keyPair)
    : key_(std::move(key)), iv_(std::move(iv)), keyPair_(keyPair) {
  // OpenSSL receives the key and IV as bare pointers without lengths, so a shorter string would be
  // read past its end.
  if (key_.size() != 32) throw CryptoError("the response key must be 32 bytes");
  if (iv_.size() != 16) throw CryptoError("the response IV must be 16 bytes");
}

SealedReply ReplySealer::Seal(std::string_view text, std::string_view userId, std::string_view verify) const {
  std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> cipher(EVP_CIPHER_CTX_new());
  // Padding adds 1 to 16 bytes: 20 bytes of text become 32, and 16 also become 32, so 16 spare
  // bytes are enough.
  std::vector<unsigned char> ciphertext(text.size() + 16);
  int written = 0;
  int last = 0;
  // The cipher's default padding is PKCS#7: the last byte holds the pad length the client strips.
  if (!cipher || EVP_EncryptInit_ex(cipher.get(), EVP_aes_256_cbc(), nullptr, Bytes(key_), Bytes(iv_)) != 1 ||
      EVP_EncryptUpdate(cipher.get(), ciphertext.data(), &written, Bytes(text), static_cast<int>(text.size())) != 1 ||
      EVP_EncryptFinal_ex(cipher.get(), ciphertext.data() + written, &last) != 1) {
    throw CryptoError("AES encryption failed");
  }
  SealedReply sealed;
  sealed.body = Base64Encode(
      std::string_view(reinterpret_cast<const char*>(ciphertext.data()), static_cast<std::size_t>(written + last)));

  // The three parts are joined without separators, in the order the client must repeat to get the
  // same digest.
  std::string digest = Md5Hex(std::string(text) + std::string(userId) + std::string(verify));
  std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree> signer(EVP_PKEY_CTX_new(keyPair_.Key(), nullptr));
  // The first EVP_PKEY_sign call has a null output and only reports the room needed, 256 bytes for
  // a 2048-bit key; the second one signs.
  std::size_t length = 0;
  // No digest is set, so the 32 ASCII digits themselves are padded (type 1) and raised to the private key.
  if (!signer || EVP_PKEY_sign_init(signer.get()) != 1 ||
      EVP_PKEY_CTX_set_rsa_padding(signer.get(), RSA_PKCS1_PADDING) != 1 ||
      EVP_PKEY_sign(signer.get(), nullptr, &length, Bytes(digest), digest.size()) != 1) {
    throw CryptoError("RSA signing could not start");
  }
  std::string signature(length, '\0');
  if (EVP_PKEY_sign(signer.get(), reinterpret_cast<unsigned char*>(signature.data()), &length, Bytes(digest),
                    digest.size()) != 1) {
    throw CryptoError("RSA signing failed");
  }
  signature.resize(length);
  sealed.sign = Base64Encode(signature);
  return sealed;
}

}  // namespace devserver
