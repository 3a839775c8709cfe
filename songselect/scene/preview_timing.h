// The preview's timing rules: how long one pass plays before it starts again (a song's preview
// duration, 15 s when it has none) and the song's length as "mm:ss".
#pragma once

#include <string>

namespace qylvane {

class PreviewTiming {
 public:
  static constexpr float kVolume = 0.7f;
  static constexpr float kFadeInSeconds = 0.8f;
  static constexpr float kFadeOutSeconds = 0.2f;
  // How long an old source lives after its fade-out began.
  static constexpr float kKillSeconds = 0.405f;
  static constexpr float kDefaultOverTime = 15.0f;

  // The preview's duration in seconds: `previewOverTime`, or 15 when it is (about) 0.
  static float OverTime(float previewOverTime);
  // Whether a pass that has played `playedSeconds` starts again.
  static bool PassOver(double playedSeconds, float overTime) { return playedSeconds > 0 && playedSeconds > overTime; }
  // "02:05" for 125 s, whole seconds truncated; "" while the length is unknown (0 or less).
  static std::string TimeString(float clipLength);
};

}  // namespace qylvane
