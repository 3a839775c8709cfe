/*
 * Connects the facade's hooks to the game's request layer, popups, locks and session. The injector
 * object is only the trigger: Awake installs the hooks, Start schedules the object's removal. No
 * hook captures the injector, so they go on working once it is destroyed. The services are looked
 * up inside each hook when it is called, so they may be filled in after injection.
 */
#include "online/sdk/sdk_helper_injector.h"

#include <memory>
#include <utility>

#include "core/app/app_hooks.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene/scene_loader.h"
#include "online/sdk/sdk_game_services.h"
#include "online/sdk/sdk_helper.h"
#include "ui/blocking/touch_blocker.h"
#include "ui/navigation/bottom_bar.h"

namespace qylvane {
namespace {

void SendRequest(const std::string& path, const std::optional<std::string>& data, SDKHelper::OkAction ok,
                 SDKHelper::Action error, bool block) {
  // The default replaces only a missing body; an empty string is sent as it is.
  const std::string json = data.value_or("{}");
  auto failed = [error = std::move(error)](int, const std::string&) {
    if (error) error();
  };
  auto& send = SDKGameServices::Current().sendRequestToServer;
  if (!send) {
    engine::Log::Error("No game-server request layer to send " + path);
    // Both arguments are ignored by `failed`, which only fits the request layer's signature.
    failed(-1, "no request layer");
    return;
  }
  send(path, json, std::move(ok), std::move(failed), block);
}

void InternalErrorForceExit() {
  // Earlier screens may still hold locks; the popup must be answerable.
  TouchBlocker::ReleaseAll(false);
  // Both values of the argument are needed to release every touch lock, and this has to come
  // before the popup is shown.
  TouchBlocker::ReleaseAll(true);
  BottomBar::BackLock().UnlockAll();
  AppHooks::PopupRequest request;
  request.titleKey = "system.error";
  request.textKey = "system.internalError";
  // The result is ignored, so the popup quits the game however it is answered.
  AppHooks::Current().ShowPopup(request, [](int) { AppHooks::Current().Quit(); });
}

void Popup(const std::string& title, const std::string& message, bool withCancel, std::function<void(int)> onResult) {
  AppHooks::PopupRequest request;
  request.titleKey = title;
  request.textKey = message;
  // Marks the two key fields above as holding finished texts and not keys.
  request.plainTexts = true;
  request.withCancel = withCancel;
  AppHooks::Current().ShowPopup(request, std::move(onResult));
}

}  // namespace

SDKHelperInjector& SDKHelperInjector::CreateInstance() {
  return engine::World::Current().Create(kObjectName).AddComponent<SDKHelperInjector>();
}

void SDKHelperInjector::InstallHooks() {
  SDKHelper::SetSendRequestToServerAction(SendRequest);
  SDKHelper::SetInternalErrorForceExit(InternalErrorForceExit);
  SDKHelper::SetGetUsernameFunc([]() -> std::optional<std::string> {
    auto& username = SDKGameServices::Current().username;
    return username ? username() : std::nullopt;
  });
  SDKHelper::SetPopupWindowAction([](const std::string& title, const std::string& message, SDKHelper::Action onOk) {
    // With one button the result says nothing, so onOk runs whatever it is.
    Popup(title, message, false, [onOk = std::move(onOk)](int) {
      if (onOk) onOk();
    });
  });
  SDKHelper::SetPopupChooseWindowAction(
      [](const std::string& title, const std::string& message, std::function<void(bool)> onOk) {
        Popup(title, message, true, [onOk = std::move(onOk)](int result) {
          if (onOk) onOk(result != 0);
        });
      });
  SDKHelper::SetBackToFirstSceneAction([] {
    auto& back = SDKGameServices::Current().backToFirstScene;
    if (back)
      back();
    else
      engine::Log::Error("No session to return to the first scene");
  });
}

void SDKHelperInjector::Awake() {
  // A root object is kept across scene loads, so that a load cannot remove it before its own
  // routine does.
  if (!gameObject().parent()) engine::DontDestroyOnLoad(gameObject());
  InstallHooks();
}

void SDKHelperInjector::Start() { StartRoutine(RemoveNextFrame(), "RemoveNextFrame"); }

engine::Routine SDKHelperInjector::RemoveNextFrame() {
  co_await engine::NextFrame{};
  engine::Destroy(&gameObject());
}

}  // namespace qylvane
