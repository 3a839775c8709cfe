// The game's one way to the platform SDK, and the SDK's one way back. Game to SDK: every question and
// request goes through an operation here, forwarded to the implementation the SDK registered
// (SetImplement) and answered with a fixed fallback when there is none, when it is not initialised, or
// when it lacks the optional interface; the uninitialised cases log an error text. SDK to game: the
// game injects six hooks at start-up (SDKHelperInjector); a forwarding call made before its hook is
// injected is kept and delivered, in call order, once the hook is set.
//
// The state belongs to the runtime; the operations are static because both sides reach them from
// anywhere.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/text/system_language.h"
#include "online/sdk/i_sdk_implement.h"
#include "online/sdk/sdk_optional_interfaces.h"

namespace qylvane {

class SDKHelper {
 public:
  using Action = std::function<void()>;
  using OkAction = std::function<void(const std::string& reply)>;
  // A command's path, its JSON body (none sends "{}"), the reply and failure actions, and whether the
  // game blocks input while it runs.
  using SendRequestToServerAction = std::function<void(const std::string& path, const std::optional<std::string>& data,
                                                       OkAction ok, Action error, bool block)>;
  using GetUsernameFunc = std::function<std::optional<std::string>()>;
  using PopupWindowAction = std::function<void(const std::string& title, const std::string& message, Action onOk)>;
  using PopupChooseWindowAction =
      std::function<void(const std::string& title, const std::string& message, std::function<void(bool)> onOk)>;

  // The error texts, by operation name as the game calls it.
  static std::string CallErrorText(std::string_view operation);
  static std::string SetErrorText(std::string_view property);

  // Game to SDK.
  static void SetImplement(std::shared_ptr<ISDKImplement> implementation);
  static ISDKImplement* implement();

  static bool Initialized();
  static bool LoggedIn();
  static std::optional<std::string> AccountIdentify();
  static std::optional<std::string> ResourceURL();
  static bool InterceptChinaMainland();
  static std::optional<std::string> ResourceVersion();
  // The override when set, else the platform's system language.
  static SystemLanguage Language();
  static void SetLanguage(std::optional<SystemLanguage> language);
  static void SetOnChangeAccount(Action action);
  static void SetOnAccountChanged(Action action);
  static void Login(std::function<void(const std::string& userRecord)> onFinished, Action onFailed, Action onLogout);
  static void Logout(bool keepLoginInfo);
  static void GetConfig(std::function<void(const SDKGetConfigResult&)> callback);
  static void AccountCenter();
  static void PrivacyPolicy();
  static std::optional<std::string> BuildHttpUrl(const std::string& path);
  static std::optional<std::string> BuildSocketIOUrl(const std::string& path);
  static RequestHeaders GetRequestHeaders(const std::string& url);
  static void OnHttpRequestOk(const SDKHttpResponse& response);
  // `next` always runs: at once unless the SDK intercepts the quit, and then when it says so.
  static void QuitGame(Action next);
  static engine::GameObject* GetExtraAccountSettings();
  static engine::GameObject* GetGameStartPage();
  static void TrackEvent(TrackingEventType type, const std::string& extraData);
  // `onFinished` runs once in every case, true when the SDK opened its store page; uninitialised it
  // also logs the call error.
  static void JumpToStore(std::function<void(bool jumped)> onFinished);
  static bool ShowStoreReview();
  static bool CheckIfFeatureRequiredBySDK(const std::string& feature);

  // SDK to game: the hooks, and the forwarding calls that wait for them.
  static void SetSendRequestToServerAction(SendRequestToServerAction action);
  static void SetInternalErrorForceExit(Action action);
  static void SetGetUsernameFunc(GetUsernameFunc func);
  static void SetPopupWindowAction(PopupWindowAction action);
  static void SetPopupChooseWindowAction(PopupChooseWindowAction action);
  static void SetBackToFirstSceneAction(Action action);

  static void SendRequestToServer(const std::string& path, std::optional<std::string> data, OkAction ok, Action error,
                                  bool blockOperationsDuringRequest);
  static void InternalErrorForceExit();
  // Completes with the hook's answer (none: no user logged in) once the hook is there.
  static void GetUsername(std::function<void(std::optional<std::string>)> onName);
  static void PopupWindow(const std::string& title, const std::string& message, Action onOk);
  static void PopupChooseWindow(const std::string& title, const std::string& message, std::function<void(bool)> onOk);
  static void BackToFirstScene();

  // Calls kept until their hook arrives, of every hook together (tests and diagnostics).
  static size_t WaitingCalls();

  // The facade's state in the runtime (the hooks' helpers reach it by member).
  struct State;

 private:
  static State& state();
  // The implementation when it reports itself initialised; otherwise null, after logging the call's
  // error text when `operation` is given.
  static ISDKImplement* Ready(std::string_view operation);
};

}  // namespace qylvane
