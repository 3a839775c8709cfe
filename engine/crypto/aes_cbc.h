// AES-256 in CBC mode (OpenSSL), with PKCS#7 padding or with padding switched off for data whose length
// is already a whole number of blocks. Wrong key or IV sizes, a ragged unpadded length and bad padding
// on decryption are failures (nullopt), never exceptions.
#pragma once

#include <cstddef>
#include <optional>

#include "engine/crypto/bytes.h"

namespace engine {

enum class AesPadding { Pkcs7, None };

class AesCbc {
 public:
  static constexpr size_t kKeySize = 32;
  static constexpr size_t kBlockSize = 16;

  static std::optional<Bytes> Encrypt(ByteView key, ByteView iv, ByteView plain,
                                      AesPadding padding = AesPadding::Pkcs7);
  static std::optional<Bytes> Decrypt(ByteView key, ByteView iv, ByteView cipher,
                                      AesPadding padding = AesPadding::Pkcs7);
};

}  // namespace engine
