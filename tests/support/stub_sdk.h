// A platform SDK that answers every question with a plain default, for tests and benchmarks that need
// only a few of its answers: they set its fields or override the members they care about.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "online/sdk/i_sdk_implement.h"
#include "online/sdk/sdk_optional_interfaces.h"

namespace qylvane::testing {

class StubSDK : public ISDKImplement, public IRequestHeaderRequiredSDK {
 public:
  // Game-server commands go to origin + "/game/" + path, the socket to origin + "/" + path.
  std::string origin = "http://127.0.0.1:1";
  bool loggedIn = false;
  RequestHeaders headers;

  StubSDK() = default;
  explicit StubSDK(std::string origin) : origin(std::move(origin)) {}

  bool Initialized() const override { return true; }
  bool LoggedIn() const override { return loggedIn; }
  std::optional<std::string> AccountIdentify() const override { return std::nullopt; }
  std::optional<std::string> ResourceURL() const override { return std::nullopt; }
  bool InterceptChinaMainland() const override { return false; }
  void SetOnChangeAccount(Action) override {}
  void SetOnAccountChanged(Action) override {}
  void Login(std::function<void(const std::string&)>, Action, Action) override {}
  void Logout(bool) override {}
  void GetConfig(std::function<void(const SDKGetConfigResult&)>) override {}
  void AccountCenter() override {}
  void PrivacyPolicy() override {}
  std::string BuildHttpUrl(const std::string& path) override { return origin + "/game/" + path; }
  std::string BuildSocketIOUrl(const std::string& path) override { return origin + "/" + path; }
  RequestHeaders GetRequestHeaders(const std::string&) override { return headers; }
};

}  // namespace qylvane::testing
