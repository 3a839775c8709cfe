// The game from its first scene: the default command. It opens the window (or runs headless on a
// fixed step), boots the game with the client settings (the local game server's, when `./qv run`
// started one: its player's token logs in through the desktop SDK and its served content is the
// downloadable content), keeps the downloaded content under the data directory and loads "BeforeGame".
// A headless run has nobody to tap: it confirms the download prompt and taps the start button itself,
// and ends once the main menu is entered (0), or once the start button has asked for a main menu that
// this build lacks (0); a failure window ends it with its text (1).
#pragma once

#include <string>

namespace qylvane::app {

struct FrontEndOptions {
  bool headless = false;
  double dt = 1.0 / 60;
  // -1: until the run ends (or the window closes).
  long frames = -1;
  // Of the last frame; needs `frames`.
  std::string screenshot;
};

int RunFrontEnd(const FrontEndOptions& options);

}  // namespace qylvane::app
