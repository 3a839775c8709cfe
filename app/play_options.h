// The command line of the executable: the default command (the game from its first scene) and `play`,
// which starts one level directly.
#pragma once

#include <string>

#include "engine/core/result.h"

namespace qylvane::app {

struct PlayOptions {
  // `play`; otherwise the default command, which runs the game from its first scene.
  bool play = false;
  // Offscreen video, silent audio and a fixed frame step, so that a run is exactly repeatable.
  bool headless = false;
  double dt = 1.0 / 120;
  // -1: until the run returns from the level (or the window closes).
  long frames = -1;
  std::string content;
  std::string level;
  // A difficulty of the level; with --chart, the class whose judge windows and damage apply ("EZ", "HD",
  // any other name as the hardest class).
  std::string difficulty;
  std::string chart;
  std::string music;
  // Seconds of silence played when a chart is given without music; 0 = the chart's length plus 2 s.
  double silentLength = 0;
  bool mirror = false;
  bool noFail = false;
  bool noBad = false;
  bool hide = false;
  bool autoPlay = false;
  int border = 0;
  // A challenge level of the pack by its id, played with the challenge mode's rules; -1 = none.
  int challenge = -1;
  std::string touches;
  std::string report;
  std::string judgements;
  std::string screenshot;
  // Seconds since the run started (frame time) at which the screenshot is taken;
  // negative = the last frame.
  double at = -1;
};

// `args` without the program name. The default command takes --headless, --frames N and
// --screenshot FILE (of the last frame, needs --frames); `play` takes every option. Returns the
// options or the message of what is wrong.
engine::Result<PlayOptions> ParseCommandLine(int argc, char** argv);

extern const char* const kUsage;

}  // namespace qylvane::app
