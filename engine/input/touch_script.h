// A recorded or written run of touches, read from the JSON file that replays and tests share: an array
// of {"t", "finger", "phase", "x", "y"} in time order, `t` in seconds on the level's judging clock,
// pixels with the origin at the bottom left, and of {"t", "key": "back"} for a release of the back key.
// Reading it checks every event, so a replay never starts on a file it would have to guess about.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/result.h"
#include "engine/input/screen_size.h"
#include "engine/input/touch.h"

namespace engine {

struct ScriptedTouchEvent {
  double t = 0;
  int finger = 0;
  TouchPhase phase = TouchPhase::Began;
  float x = 0;
  float y = 0;
  // A release of the back key rather than a touch (no finger, phase or position).
  bool backKey = false;
};

struct TouchScript {
  std::vector<ScriptedTouchEvent> events;

  // Besides the shape of each event: times never go back, a finger begins only when it is up, and
  // moves, holds and ends only while it is down. The error names the failing event by its index
  // ("event 3: ...").
  static Result<TouchScript> Parse(std::string_view json);
  static Result<TouchScript> Load(const std::string& path);
};

// The command line's "WxH" screen setting ("1080x1920"); nothing when it is not two positive integers.
std::optional<ScreenSize> ParseScreenSize(std::string_view text);

// "began" and the rest, as the file spells them.
std::optional<TouchPhase> ParseTouchPhase(std::string_view name);

}  // namespace engine
