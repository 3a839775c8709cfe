// Standard Base64 (RFC 4648 alphabet with '+' and '/', '=' padding) on OpenSSL. Decoding is strict: a
// length that is not a multiple of four, a character outside the alphabet (spaces and line breaks
// included) or misplaced padding fails.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/crypto/bytes.h"

namespace engine {

class Base64 {
 public:
  static std::string Encode(ByteView bytes);
  static std::optional<Bytes> Decode(std::string_view text);
};

}  // namespace engine
