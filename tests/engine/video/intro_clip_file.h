// The demo pack's video clip as the build wrote it, and small measures of pictures and sound, for the
// video tests.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <span>
#include <vector>

#include "content/gen/intro_clip.h"

namespace engine::testing_video {

using Intro = qylvane::content::IntroClip;

inline std::filesystem::path IntroClipPath() {
  return std::filesystem::path(QV_BINARY_DIR) / "content" / "pack" / "videos" / "intro.mp4";
}

// Empty when the build did not write the pack.
inline std::shared_ptr<const std::vector<unsigned char>> IntroClipBytes() {
  std::ifstream in(IntroClipPath(), std::ios::binary);
  return std::make_shared<const std::vector<unsigned char>>(std::istreambuf_iterator<char>(in),
                                                            std::istreambuf_iterator<char>());
}

// The picture's centre against a colour of the clip, within what MPEG-4 at the clip's quality keeps.
inline bool CentreIs(std::span<const std::uint8_t> rgba, int width, int height, Intro::Colour colour) {
  const size_t at = (static_cast<size_t>(height / 2) * static_cast<size_t>(width) + static_cast<size_t>(width / 2)) * 4;
  if (rgba.size() < at + 4) return false;
  return std::abs(rgba[at] - colour.r) <= 12 && std::abs(rgba[at + 1] - colour.g) <= 12 &&
         std::abs(rgba[at + 2] - colour.b) <= 12 && rgba[at + 3] == 255;
}

// What a stretch of one channel of interleaved stereo sounds like: its pitch from the rising zero
// crossings, and its peak.
struct Tone {
  double hz = 0;
  float peak = 0;
};
inline Tone Measure(std::span<const float> interleaved, int rate, int channel) {
  Tone tone;
  const size_t frames = interleaved.size() / 2;
  int crossings = 0;
  for (size_t i = 1; i < frames; ++i) {
    const float before = interleaved[(i - 1) * 2 + channel];
    const float now = interleaved[i * 2 + channel];
    if (before < 0 && now >= 0) ++crossings;
    tone.peak = std::max(tone.peak, std::abs(now));
  }
  if (frames > 0) tone.hz = crossings * static_cast<double>(rate) / static_cast<double>(frames);
  return tone;
}

}  // namespace engine::testing_video
