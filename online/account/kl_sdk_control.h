// The account window's controller: one per process, kept across scene loads. It logs the player into
// the account service (silently with a stored token, else through the window's e-mail, password, code
// and registration pages), opens the user centre for a logged-in account, shows the window's message
// box, and keeps the client identity every request carries. The window's objects are built by
// `AccountWindowTemplate`; `StartLogin` and `UserCenter` are the entry points the platform SDK calls.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "online/account/account_records.h"
#include "online/account/account_toggle.h"
#include "online/account/default_request.h"
#include "online/account/sdk_game_info.h"
#include "ui/fast_tween/tween_state_control.h"

namespace qylvane::account {

class UserCenter;

// One page of the window; the code uses its elements by index (see the states below).
struct Panel {
  engine::Ref<engine::GameObject> root;
  std::vector<engine::Ref<engine::Text>> texts;
  std::vector<engine::Ref<engine::Button>> buttons;
  std::vector<engine::Ref<engine::InputField>> inputFields;
};

class KlSdkControl : public engine::Behaviour {
 public:
  // The window's pages by state; 7 is the closed window and has no page.
  enum State : int32_t {
    kWaiting = 0,
    kEmail = 1,
    kPasswordLogin = 2,
    kCodeLogin = 3,
    kRegistration = 4,
    kUserCenter = 5,
    kSafetyCheck = 6,
    kClosed = 7,
  };
  static constexpr double kEmailPageDelay = 0.3;
  static constexpr double kSafetyCheckDelay = 0.4;
  static constexpr const char* kPrivacyPolicyPath = "/static/privacy-policy.html";
  static constexpr const char* kCancellationPolicyPath = "/static/cancellation-policy.html";

  using LoginCallback = std::function<void(const UserInfo*)>;

  // The account service's base URL, read when the controller wakes; empty: the client settings file's
  // "accountUrl" (by default the game server's origin).
  std::string serverUrl;

  // Template objects.
  engine::Ref<account::UserCenter> userCenter;
  engine::Ref<engine::GameObject> loginWindow;
  engine::Ref<engine::GameObject> block;
  engine::Ref<engine::Text> popupText;
  engine::Ref<engine::RectTransform> popup;
  std::vector<Panel> panels;
  engine::Ref<AccountToggle> policyToggle;
  // Sizes the window for the state; one appearance control per page (state 0 shown, 1 hidden).
  engine::Ref<FastTween::TweenStateControl> sizeStateControl;
  std::vector<engine::Ref<FastTween::TweenStateControl>> appearStateControls;

  // The live controller; null before one woke.
  static KlSdkControl* Instance();
  // Builds the window on an object named "KLControl" once; later calls return the live one.
  static KlSdkControl& CreateController(const std::string& serverUrl = {});

  void GetServerInfo(std::string& channelId, std::string& deviceId, std::string& i18N) const;
  void SetState(int32_t state);
  int32_t state() const { return state_; }
  // Shows a message (translated when it is a key of the text table).
  void Popup(const std::string& text);
  // The window's close control: a running login is cancelled (its callback gets null); a finished one
  // is left as it is.
  void Close();
  void Logout(bool keepToken = false);
  void CloseUserCenter();
  void SetTargetEmail(const std::string& email) { _targetEmail = email; }

  // Starts a login: the callback gets the account record, or null when the player closed the window.
  void StartLogin(LoginCallback callback, std::function<void()> logoutCallback);
  // Opens the user centre of the logged-in account; a warning and nothing else without one.
  void UserCenter();
  // Seconds until a new code may be requested for the target address (0 to 60).
  double GetEmailRemainTime() const;

  // Routines (started by name).
  engine::Routine Login(int32_t type);
  engine::Routine Register();
  engine::Routine SendEmail(std::string transaction);
  engine::Routine BlockEmail(double seconds);
  engine::Routine UserCenterSafetyCheck(std::string transaction, std::function<void(bool)> callback);

  const SdkGameInfo& gameInfo() const { return *gameInfo_; }
  const std::shared_ptr<SdkGameInfo>& sharedGameInfo() const { return gameInfo_; }
  IRequest& request() { return *request_; }
  const std::optional<UserInfo>& userInfo() const { return _userInfo; }
  const std::string& targetEmail() const { return _targetEmail; }
  // Opens one of the account service's public pages in the system browser.
  void OpenPage(const char* path) const;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Routine LoginRoutine();
  // The outcome of a login or registration reply: true when the account record was read. A refusal
  // or an unreadable reply shows its message and goes back to `page`.
  bool TakeLoginReply(const AccountReply& reply, int32_t page);
  void StartSafetyCheck(const std::string& transaction);
  // The running login's callback, taken so that it answers once; null once the login has ended.
  LoginCallback TakeLoginCallback();
  void PlayBlock();
  static void Bind(engine::Button* button, std::function<void()> action);

  std::shared_ptr<SdkGameInfo> gameInfo_ = std::make_shared<SdkGameInfo>();
  std::unique_ptr<IRequest> request_ = std::make_unique<DefaultRequest>();
  std::optional<UserInfo> _userInfo;
  LoginCallback _nowCallBack;
  std::function<void()> _nowLogoutCallBack;
  std::string _targetEmail;
  int32_t state_ = kClosed;

  // Flow state of the routines.
  bool emailSubmitted_ = false;
  bool loginSubmitted_ = false;
  bool registerSubmitted_ = false;
  int32_t loginPage_ = kPasswordLogin;
  int32_t askedPage_ = 0;
  bool codeRequested_ = false;
};

}  // namespace qylvane::account
