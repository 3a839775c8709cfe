/*
 * Hashes a whole buffer in one OpenSSL call and gives the 16 raw bytes or their hex text.
 */
#include "engine/crypto/md5.h"

#include <openssl/evp.h>

namespace engine {

std::array<std::uint8_t, 16> Md5::Digest(ByteView bytes) {
  std::array<std::uint8_t, 16> digest{};
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_md5(), nullptr);
  return digest;
}

std::string Md5::HexDigest(ByteView bytes) { return ToHex(Digest(bytes)); }

}  // namespace engine
