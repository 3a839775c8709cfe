// Links: online engine
// One sealed game-server reply through the response opener: Base64, AES-CBC with the loose padding
// removal, the echoed check string and the RSA-recovered digest. The input is text lines: the server
// public key (Base64 DER, empty for none), the request's check string, then the headers "sign",
// "verify" and "user-id" (an empty line leaves the header out), then the raw body (the rest). Besides
// crashes, it checks what the API promises: the same reply opens the same way twice, and a reply that
// opens had a non-empty "sign", echoed the check string exactly and was checked against a key.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/crypto/rsa_public_key.h"
#include "online/request/response_opener.h"
#include "support/fuzz_input.h"

namespace qylvane::fuzz {
namespace {

std::string_view TakeLine(std::string_view& rest) {
  size_t end = rest.find('\n');
  std::string_view line = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  return line;
}

void Run(std::string_view input) {
  std::string_view rest = input;
  std::string_view publicKey = TakeLine(rest);
  std::string_view verifyStr = TakeLine(rest);
  engine::HttpHeaders headers;
  for (const char* name : {"sign", "verify", "user-id"}) {
    std::string_view value = TakeLine(rest);
    if (!value.empty()) headers.emplace_back(name, std::string(value));
  }
  std::string_view body = rest;

  static const std::string kKey = "Gq7#Lm2!Tz9$Wp4&Rk8*Yb3^Hd6%Nc1(";
  static const std::string kIv = "m4#Tq9!Zk2@Wv7&P";
  ResponseKeys keys{engine::Bytes(kKey.begin(), kKey.end()), engine::Bytes(kIv.begin(), kIv.end()), std::nullopt};
  if (!publicKey.empty()) {
    if (engine::Result<engine::RsaPublicKey> key = engine::RsaPublicKey::FromBase64Der(publicKey)) {
      keys.serverKey = *key;
    }
  }

  engine::Result<std::string> first = ResponseOpener::Open(body, headers, verifyStr, keys);
  engine::Result<std::string> second = ResponseOpener::Open(body, headers, verifyStr, keys);
  FUZZ_CHECK(first.ok() == second.ok());
  FUZZ_CHECK(first.ok() ? *first == *second : first.error() == second.error());
  if (!first) {
    FUZZ_CHECK(!first.error().empty());
    return;
  }
  FUZZ_CHECK(keys.serverKey.has_value());
  std::optional<std::string> sign = engine::FindHeader(headers, "sign");
  FUZZ_CHECK(sign && !sign->empty());
  FUZZ_CHECK(engine::FindHeader(headers, "verify") == std::string(verifyStr));
  // The text is what decryption gave: never longer than the ciphertext.
  FUZZ_CHECK(first->size() <= body.size());
}

}  // namespace
}  // namespace qylvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qylvane::fuzz::Run(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
