// The game from its first scene: the default command. It opens the window (or runs headless on a
// fixed step), boots the game with the client settings (the local game server's, when `./qv run`
// started one: its player's token logs in through the desktop SDK and its served content is the
// downloadable content), keeps the downloaded content under the data directory and loads "BeforeGame".
// Each scene the game enters is printed on one line ("scene MainMenu").
// A headless run has nobody to tap, so it taps for the player on the reference screen: it confirms the
// download prompt and taps the start button, then on the main menu the start page, in the disc
// selection the centred disc, in the song selection the stored song (or the first one open to play)
// and its play button with auto play chosen; back in the song selection it prints the play's one
// result line (the form `qylvane play --headless` prints) and ends (0) once the song selection rests.
// The start button asking for a main menu that this build lacks ends it too (0); a failure window, a
// hidden start page or a run that gets nowhere in ten minutes of game time ends it with its text (1).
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
  // Opens the card scan screen (the bare Bluetooth discovery screen, no game server) in place of the
  // first scene; nothing drives it, so a headless run needs `frames`.
  bool cardScan = false;
};

int RunFrontEnd(const FrontEndOptions& options);

}  // namespace qylvane::app
