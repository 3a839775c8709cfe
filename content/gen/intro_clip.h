// The demo pack's video clip: solid colours of half a second each at 10 pictures a second, 160 × 90
// pixels, over a 440 Hz tone. Plain enough that a test can tell from one pixel and the pitch which part
// of the clip it is looking at and hearing.
#pragma once

#include <array>
#include <cstdint>

#include "content/gen/video_encoder.h"

namespace qylvane::content {

struct IntroClip {
  struct Colour {
    std::uint8_t r, g, b;
  };

  static constexpr int kWidth = 160;
  static constexpr int kHeight = 90;
  static constexpr int kFrameRate = 10;
  static constexpr int kFramesPerColour = 5;
  static constexpr std::array<Colour, 4> kColours = {{{220, 40, 40}, {40, 190, 80}, {40, 80, 220}, {235, 235, 235}}};
  static constexpr int kFrameCount = kFramesPerColour * static_cast<int>(kColours.size());
  static constexpr double kSeconds = static_cast<double>(kFrameCount) / kFrameRate;
  static constexpr int kSampleRate = 48000;
  static constexpr double kToneHz = 440.0;
  static constexpr float kToneLevel = 0.5f;

  // The colour shown at `seconds` into the clip.
  static constexpr Colour ColourAt(double seconds) {
    const int frame = static_cast<int>(seconds * kFrameRate);
    const int index = frame / kFramesPerColour;
    return kColours[static_cast<size_t>(index < 0                                    ? 0
                                        : index >= static_cast<int>(kColours.size()) ? kColours.size() - 1
                                                                                     : index)];
  }

  static VideoSource Source();
};

}  // namespace qylvane::content
