/*
 * Connects a sample scene to the account controller and shows the login result in a text. Start
 * copies the controller's identity values once; StartLogin passes two callbacks that log the
 * outcome and update the text.
 */
#include "online/account/kl_demo_helper.h"

#include "engine/core/log.h"
#include "engine/text/json_writer.h"

namespace qylvane::account {

namespace {

// The account record's fields but the token.
struct ShownUser {
  // Only fields listed here reach the JSON, so a field added to UserInfo stays hidden until it is
  // added here too.
  std::string email;
  Avatar avatar;
  static constexpr auto Fields() {
    return engine::FieldList(engine::Field("email", &ShownUser::email), engine::Field("avatar", &ShownUser::avatar));
  }
};

}  // namespace

void KlDemoHelper::Start() {
  if (const KlSdkControl* control = kl.Get()) control->GetServerInfo(_channelId, _deviceId, _i18N);
}

std::string KlDemoHelper::Shown(const UserInfo& user) { return engine::WriteJson(ShownUser{user.email, user.avatar}); }

void KlDemoHelper::StartLogin() {
  KlSdkControl* control = kl.Get();
  if (!control) {
    engine::Log::Error("KlDemoHelper: no account controller");
    return;
  }
  // The callbacks can run long after this call, so they test this reference before touching the
  // text; the log line is written either way.
  engine::Ref<KlDemoHelper> self(this);
  control->StartLogin(
      [self](const UserInfo* user) {
        if (!user) {
          engine::Log::Info("Login failed");
          return;
        }
        engine::Log::Info("Login success");
        if (self && self->loginText) self->loginText->SetText(Shown(*user));
      },
      [self] {
        engine::Log::Info("Logout success");
        if (self && self->loginText) self->loginText->SetText("Logout");
      });
}

void KlDemoHelper::UserCenter() {
  if (KlSdkControl* control = kl.Get()) control->UserCenter();
}

}  // namespace qylvane::account
