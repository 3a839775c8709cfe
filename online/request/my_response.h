// One received game-server reply as the callers see it: the HTTP response and, once the body was
// opened, its decrypted text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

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

  void SetDecryptedText(std::string text) { dataAsText_ = std::move(text); }

 private:
  const engine::HttpResult* response_;
  std::optional<std::string> dataAsText_;
};

}  // namespace qylvane
