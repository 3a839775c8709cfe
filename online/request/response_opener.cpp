/*
 * Turns a sealed reply into text through a chain of checks in which the first failure ends the
 * work and gives the reason. Open decodes the body, has Decrypt and LooseUnpad recover the text,
 * then compares the echoed check string and last the signed digest. The text is returned only
 * after every check has held.
 */
#include "online/request/response_opener.h"

#include "engine/crypto/aes_cbc.h"
#include "engine/crypto/base64.h"
#include "engine/crypto/md5.h"
#include "engine/crypto/secure_random.h"

namespace qylvane {

engine::Result<engine::Bytes> ResponseOpener::LooseUnpad(engine::Bytes plain) {
  if (plain.empty()) return engine::Error("decrypted body is empty");
  size_t pad = plain.back();
  // A 32-byte buffer ending in 5 keeps 27 bytes, one ending in 32 becomes empty, and one ending in
  // 33 is refused; without this test the subtraction below would wrap.
  if (pad > plain.size()) return engine::Error("padding is longer than the decrypted body");
  plain.resize(plain.size() - pad);
  return plain;
}

engine::Result<engine::Bytes> ResponseOpener::Decrypt(engine::ByteView cipher, const ResponseKeys& keys) {
  if (cipher.empty()) return engine::Error("decrypted body is empty");
  // AesPadding::None leaves the pad bytes in the result, because LooseUnpad needs the last one to
  // know how much to cut.
  std::optional<engine::Bytes> plain =
      engine::AesCbc::Decrypt(keys.aesKey, keys.aesIv, cipher, engine::AesPadding::None);
  if (!plain) return engine::Error("body could not be decrypted");
  return LooseUnpad(std::move(*plain));
}

engine::Result<std::string> ResponseOpener::Open(std::string_view rawBody, const engine::HttpHeaders& headers,
                                                 std::string_view verifyStr, const ResponseKeys& keys) {
  std::optional<std::string> sign = engine::FindHeader(headers, "sign");
  if (!sign || sign->empty()) return engine::Error("sign is empty");

  std::optional<engine::Bytes> cipher = engine::Base64::Decode(rawBody);
  if (!cipher) return engine::Error("body is not Base64");
  engine::Result<engine::Bytes> plain = Decrypt(*cipher, keys);
  if (!plain) return engine::Error(plain.error());
  // Taken as it stands: the digest below covers these very bytes.
  std::string text = engine::ToText(*plain);

  std::optional<std::string> verify = engine::FindHeader(headers, "verify");
  if (!verify || *verify != verifyStr) return engine::Error("sign verification failed");

  std::optional<engine::Bytes> signature = engine::Base64::Decode(*sign);
  if (!signature) return engine::Error("sign is not Base64");
  if (!keys.serverKey) return engine::Error("no server public key is configured");
  engine::Result<engine::Bytes> recovered = keys.serverKey->RecoverPkcs1Type1(*signature);
  if (!recovered) return engine::Error(recovered.error());
  for (uint8_t byte : *recovered) {
    if (byte > 0x7F) return engine::Error("signed digest is not ASCII");
  }

  // The digest covers what the callers will read: an empty text reads as the raw body.
  std::string signedText = text.empty() ? std::string(rawBody) : text;
  // Order matters to the digest: with text "{}", user-id "7" and check string "1a2b3c4d-5e6f" the
  // hashed input is "{}71a2b3c4d-5e6f". A missing user-id header adds nothing.
  signedText += engine::FindHeader(headers, "user-id").value_or("");
  signedText += verifyStr;
  if (engine::ToText(*recovered) != engine::Md5::HexDigest(engine::AsBytes(signedText))) {
    return engine::Error("sign verification failed");
  }
  return text;
}

// Thirteen characters are the GUID's first two groups with their hyphen, 8 + 1 + 4, so the cut
// ends before the version digit.
std::string ResponseOpener::NewVerifyStr() { return engine::SecureRandom::GuidV4().substr(0, 13); }

}  // namespace qylvane
