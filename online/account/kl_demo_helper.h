// The account library's sample component: two buttons of a sample scene start a login and open the
// user centre, and a text shows how the last login ended. The account record it shows leaves out the
// access token, which a screen never shows.
#pragma once

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"
#include "online/account/kl_sdk_control.h"

namespace qylvane::account {

class KlDemoHelper : public engine::Behaviour {
 public:
  // Scene data.
  engine::Ref<KlSdkControl> kl;
  engine::Ref<engine::Text> loginText;

  // Bound to the sample buttons.
  void StartLogin();
  void UserCenter();

  // What the controller reported when the helper started.
  const std::string& deviceId() const { return _deviceId; }
  const std::string& channelId() const { return _channelId; }
  const std::string& i18N() const { return _i18N; }

  // The account record as the helper shows it: its JSON without the token.
  static std::string Shown(const UserInfo& user);

 protected:
  void Start() override;

 private:
  std::string _deviceId;
  std::string _channelId;
  std::string _i18N;
};

}  // namespace qylvane::account
