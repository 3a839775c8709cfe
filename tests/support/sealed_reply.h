// Replies sealed the way the game server seals them, for tests of the request layer: the text padded
// (PKCS#7 unless the test gives the plaintext bytes itself), AES-256-CBC, Base64; and the "sign"
// header: MD5 hex of text + user id + check string, signed with the test key.
#pragma once

#include <optional>
#include <string>

#include "engine/crypto/aes_cbc.h"
#include "engine/crypto/base64.h"
#include "engine/crypto/md5.h"
#include "tests/support/test_rsa_key.h"

namespace qylvane::testing {

inline const std::string kTestResponseKey = "Gq7#Lm2!Tz9$Wp4&Rk8*Yb3^Hd6%Nc1(";
inline const std::string kTestResponseIv = "m4#Tq9!Zk2@Wv7&P";

struct SealedReply {
  std::string body;
  std::string sign;
};

// `signedText` overrides what the digest covers (a tampered reply); `plainBytes`, a whole number of
// blocks, replaces the padded text (odd paddings).
inline SealedReply Seal(const TestRsaKey& key, const std::string& text, const std::string& userId,
                        const std::string& verifyStr, std::optional<std::string> signedText = std::nullopt,
                        std::optional<std::string> plainBytes = std::nullopt) {
  std::optional<engine::Bytes> cipher =
      plainBytes ? engine::AesCbc::Encrypt(engine::AsBytes(kTestResponseKey), engine::AsBytes(kTestResponseIv),
                                           engine::AsBytes(*plainBytes), engine::AesPadding::None)
                 : engine::AesCbc::Encrypt(engine::AsBytes(kTestResponseKey), engine::AsBytes(kTestResponseIv),
                                           engine::AsBytes(text));
  if (!cipher) throw std::runtime_error("sealing failed");
  std::string digest = engine::Md5::HexDigest(engine::AsBytes(signedText.value_or(text) + userId + verifyStr));
  return {engine::Base64::Encode(*cipher), engine::Base64::Encode(key.SignRaw(engine::AsBytes(digest)))};
}

}  // namespace qylvane::testing
