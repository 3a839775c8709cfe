/*
 * Fills buffers from OpenSSL's generator and shapes 16 such bytes into a GUID.
 */
#include "engine/crypto/secure_random.h"

#include <openssl/rand.h>

#include <stdexcept>

namespace engine {

Bytes SecureRandom::Generate(size_t count) {
  Bytes out(count);
  if (count > 0 && RAND_bytes(out.data(), static_cast<int>(count)) != 1) {
    throw std::runtime_error("the cryptographic random generator failed");
  }
  return out;
}

std::string SecureRandom::GuidV4() {
  Bytes b = Generate(16);
  // The high half of this byte becomes 4, so 0xAB turns into 0x4B.
  b[6] = static_cast<uint8_t>((b[6] & 0x0F) | 0x40);  // version 4
  b[8] = static_cast<uint8_t>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  text.reserve(36);
  for (size_t i = 0; i < b.size(); ++i) {
    // Hyphens before these bytes split the 32 digits into groups of 8, 4, 4, 4 and 12.
    if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
    text.push_back(kHex[b[i] >> 4]);
    text.push_back(kHex[b[i] & 0x0F]);
  }
  return text;
}

}  // namespace engine
