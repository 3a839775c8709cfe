// Opening one sealed game-server reply: the Base64 body decrypted with AES-256-CBC and the loose
// padding removal, the echoed check string compared, and the "sign" header's RSA-recovered digest
// compared with the MD5 of text + "user-id" + check string. Pure: no log, no state, so the fuzz
// harness drives it directly.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/result.h"
#include "engine/crypto/bytes.h"
#include "engine/crypto/rsa_public_key.h"
#include "engine/net/http_client.h"

namespace qylvane {

struct ResponseKeys {
  engine::Bytes aesKey;
  engine::Bytes aesIv;
  // None: every reply fails the signature check.
  std::optional<engine::RsaPublicKey> serverKey;
};

class ResponseOpener {
 public:
  // The decrypted text (possibly empty), or the reason the reply is refused: "sign is empty", "sign
  // verification failed", or what failed in decoding, decryption or the public-key operation.
  static engine::Result<std::string> Open(std::string_view rawBody, const engine::HttpHeaders& headers,
                                          std::string_view verifyStr, const ResponseKeys& keys);

  // AES-256-CBC without the cipher's padding, then the last byte's value of bytes cut off unchecked
  // (0 cuts nothing); more than the buffer, or an empty buffer, fails.
  static engine::Result<engine::Bytes> Decrypt(engine::ByteView cipher, const ResponseKeys& keys);
  static engine::Result<engine::Bytes> LooseUnpad(engine::Bytes plain);

  // The check string: a random GUID cut to its first 13 characters.
  static std::string NewVerifyStr();
};

}  // namespace qylvane
