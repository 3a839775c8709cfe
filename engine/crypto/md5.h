// MD5 digests (OpenSSL), for the checksums the game's protocols ask for; not for anything secret.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/crypto/bytes.h"

namespace engine {

class Md5 {
 public:
  static std::array<std::uint8_t, 16> Digest(ByteView bytes);
  // The digest as 32 lowercase hex digits.
  static std::string HexDigest(ByteView bytes);
};

}  // namespace engine
