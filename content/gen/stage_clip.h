// The short clips of the demo world's event stage: a portrait picture whose two colours slide past each
// other while a bright band sweeps down, at 10 pictures a second, with an optional tone. Enough for a
// screen to show that its intro, loop, start and progress videos are playing, and to tell them apart.
#pragma once

#include "content/gen/level_source.h"
#include "content/gen/video_encoder.h"

namespace qylvane::content {

struct StageClipSpec {
  int width = 180;
  int height = 320;
  double seconds = 2;
  Rgba from, to;
  double toneHz = 0;  // 0: no sound
};

class StageClip {
 public:
  static constexpr int kFrameRate = 10;
  static constexpr int kSampleRate = 48000;

  static VideoSource Source(const StageClipSpec& spec);
};

}  // namespace qylvane::content
