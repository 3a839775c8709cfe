// Bytes from the operating system's cryptographic generator (OpenSSL), and the random GUIDs made of
// them; for check strings and identifiers that must not be guessable.
#pragma once

#include <cstddef>
#include <string>

#include "engine/crypto/bytes.h"

namespace engine {

class SecureRandom {
 public:
  // Throws only when the generator cannot be seeded, which no working system allows.
  static Bytes Generate(size_t count);
  // A version-4 GUID in its 36-character lower-case form with hyphens.
  static std::string GuidV4();
};

}  // namespace engine
