// One received game-server reply as the callers see it: the HTTP response and, once the body was
// opened and its seal checked, its decrypted text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "engine/net/http_client.h"

namespace qylvane {

class MyResponse {
 public:
  explicit MyResponse(const engine::HttpResult& response) : response_(&response) {}

  const engine::HttpResult& HTTPResponse() const { return *response_; }
  // The decrypted text when it is not empty, else the raw body.
  const std::string& DataAsText() const;
  bool IsSuccess() const;
  int32_t StatusCode() const { return response_->status; }

  void SetDecryptedText(std::string text) {
    dataAsText_ = std::move(text);
    verified_ = true;
  }
  // The body was sealed and its seal held; false for an empty body, which passes unchecked.
  bool Verified() const { return verified_; }

 private:
  const engine::HttpResult* response_;
  std::optional<std::string> dataAsText_;
  bool verified_ = false;
};

}  // namespace qylvane
