// Opens a sealed game reply the way the client does, with OpenSSL alone: Base64, AES-256-CBC without
// the cipher's padding (the last byte gives the pad length), and the RSA public-key operation on "sign"
// compared with MD5hex(text + "user-id" + the request's check string).
#pragma once

#include <string>

#include "tests/support/dev_server.h"

namespace qylvane::testing {

struct OpenedReply {
  std::string text;        // the decrypted reply text
  std::string signedText;  // what the signature recovers
  std::string digest;      // MD5hex(text + user-id + verify)
};

// Throws std::runtime_error when the body or the signature cannot be opened.
OpenedReply OpenSealed(const HttpReply& reply, const DevClientConfig& config, const std::string& verify);

// A game command as the client sends it: POST /game/<command> with token, verify and JSON headers.
HttpReply SendCommand(DevServer& server, const std::string& command, const std::string& token,
                      const std::string& body = "{}", const std::string& verify = "3f2a9c1e-7b4d");

}  // namespace qylvane::testing
