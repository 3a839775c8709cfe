// The game's one boot: installs, once for a runtime, what every scene of the game expects to find
// there: the app root (scene switcher, level hand-over, GameManager), the start-up settings, the online
// services (request layer, the maker's SDK, its transport and start-up hooks), the UI's services and
// hooks (toasts, ticker, popups, the scripted behaviours and atoms), every template built in code and
// the scenes. The executable boots through it and so do the tests' worlds, each with the options it
// needs, so that a test plays what the game plays.
#pragma once

#include <optional>
#include <string_view>

#include "core/app/game_manager.h"
#include "core/app/scene_manager.h"
#include "engine/core/game_object.h"
#include "online/request/game_server_settings.h"
#include "online/sdk/desktop_sdk.h"

namespace qylvane {

class GameBoot {
 public:
  struct Options {
    // The stored frame settings of the first scene.
    bool startUpSteps = true;
    // The request layer, the maker's SDK and its transport, configured with `server` (the stored
    // settings when none).
    bool online = true;
    std::optional<GameServerSettings> server;
    // The desktop stand-in SDK with these settings (it logs in with their token) in place of the maker's.
    std::optional<DesktopSDK::Settings> desktopSdk;
    // The popup layer that shows popup windows; off where the caller answers the popup hook itself.
    bool popupLayer = true;
  };

  // Boots the current runtime; a later call returns the first boot's app root and changes nothing.
  static engine::GameObject& Boot(const Options& options);
  static engine::GameObject& Boot() { return Boot(Options{}); }
  // Whether the current runtime has booted.
  static bool Booted();

  // The parts, in the order Boot runs them.
  static engine::GameObject& CreateAppRoot();
  static void InstallOnline(const GameServerSettings& settings,
                            const std::optional<DesktopSDK::Settings>& desktopSdk = std::nullopt);
  static void InstallInterface(bool popupLayer);
  static void RegisterTemplates();
  static void RegisterScenes();

  static constexpr const char* kAppRootName = "AppRoot";
  // The start of the log line (level Info) written for each scene the game enters: "scene MainMenu".
  static constexpr std::string_view kSceneLinePrefix = "scene ";
};

}  // namespace qylvane
