// The start of the game's road as a headless run takes it, for the benchmarks that start the whole game:
// the boot options for the local game server's settings (the executable's own, read from the settings
// file) and the per-frame player that answers the download prompt and taps the start button.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "frontend/boot/game_boot.h"
#include "tests/support/dev_server.h"

namespace qylvane::bench {

// The program's data folder (XDG_CONFIG_HOME: settings, saves, the content cache) and its local game
// server serving `pack` with the settings file the executable reads (QV_SERVER_CONFIG), made on first
// use for the whole run; the folder goes when the program ends.
class GamePlace {
 public:
  static GamePlace& Instance(const std::string& pack);
  ~GamePlace();
  GamePlace(const GamePlace&) = delete;
  GamePlace& operator=(const GamePlace&) = delete;

  testing::DevServer& server() { return *server_; }
  std::string ResourceUrl() const { return server_->Url() + "/resources/"; }

 private:
  explicit GamePlace(const std::string& pack);

  std::filesystem::path root_;
  std::unique_ptr<testing::DevServer> server_;
};

// The boot for the settings file the executable reads at start, with the desktop SDK logging in with its
// token and downloading from `resourceUrl`.
GameBoot::Options ServerBoot(const std::string& resourceUrl);

// The content provider over the cache of the data folder (`content/`), as the executable installs it;
// throws std::runtime_error when it cannot open.
void InstallCachedContent();

class StartRoad {
 public:
  // Confirms the download prompt when it is asked (a cold cache).
  explicit StartRoad(bool confirmDownload) : confirmDownload_(confirmDownload) {}
  // Called before each frame: answers the start screen; true once "MainMenu" is the active scene and its
  // screen is shown (the switch's cross-fade from the start screen may still run).
  // Throws std::runtime_error when a window stops the road.
  bool Step();
  // The switch to the menu is over: the start screen has gone and the menu's pages take clicks.
  static bool SwitchOver();

 private:
  bool confirmDownload_;
  bool tapped_ = false;
};

}  // namespace qylvane::bench
