// What every platform SDK answers for the game through the facade (SDKHelper): its state, the account,
// the resource and server addresses, and the account and configuration requests. Further abilities are
// the optional interfaces (sdk_optional_interfaces.h), which the facade tests for at every call.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "online/sdk/sdk_get_config_result.h"

namespace qylvane {

class ISDKImplement {
 public:
  using Action = std::function<void()>;

  virtual ~ISDKImplement() = default;

  virtual bool Initialized() const = 0;
  virtual bool LoggedIn() const = 0;
  // The text that names the account on the start screens; none when logged out.
  virtual std::optional<std::string> AccountIdentify() const = 0;
  // Base address of the downloadable game resources; none before it is known.
  virtual std::optional<std::string> ResourceURL() const = 0;
  // Whether the start-up probes the network region first.
  virtual bool InterceptChinaMainland() const = 0;
  virtual void SetOnChangeAccount(Action action) = 0;
  virtual void SetOnAccountChanged(Action action) = 0;

  virtual void Login(std::function<void(const std::string& userRecord)> onFinished, Action onFailed,
                     Action onLogout) = 0;
  virtual void Logout(bool keepLoginInfo) = 0;
  virtual void GetConfig(std::function<void(const SDKGetConfigResult&)> callback) = 0;
  virtual void AccountCenter() = 0;
  virtual void PrivacyPolicy() = 0;
  // `path` has no leading slash: a command name such as "kl_login".
  virtual std::string BuildHttpUrl(const std::string& path) = 0;
  virtual std::string BuildSocketIOUrl(const std::string& path) = 0;
};

}  // namespace qylvane
