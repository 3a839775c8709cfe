/*
 * Paints the clip's pictures and computes its tone straight from the IntroClip constants, so that
 * ColourAt and the finished pictures agree.
 */
#include "content/gen/intro_clip.h"

#include <cmath>
#include <numbers>

namespace qylvane::content {

VideoSource IntroClip::Source() {
  VideoSource source;
  source.width = kWidth;
  source.height = kHeight;
  source.frameRate = kFrameRate;
  for (int frame = 0; frame < kFrameCount; ++frame) {
    // Five frames share a colour: frames 5 to 9 give index 1. The frame count is a multiple of the
    // colour count, so the last frame, 19, gives 3 and stays inside the array.
    const Colour colour = kColours[static_cast<size_t>(frame / kFramesPerColour)];
    std::vector<std::uint8_t>& picture = source.pictures.emplace_back();
    picture.reserve(static_cast<size_t>(kWidth) * kHeight * 4);
    for (int i = 0; i < kWidth * kHeight; ++i) picture.insert(picture.end(), {colour.r, colour.g, colour.b, 255});
  }
  source.sampleRate = kSampleRate;
  const auto samples = static_cast<size_t>(kSeconds * kSampleRate);
  source.sound.resize(samples);
  for (size_t i = 0; i < samples; ++i) {
    source.sound[i] =
        kToneLevel *
        static_cast<float>(std::sin(2.0 * std::numbers::pi * kToneHz * static_cast<double>(i) / kSampleRate));
  }
  return source;
}

}  // namespace qylvane::content
