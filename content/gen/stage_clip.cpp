/*
 * Computes a clip as raw RGBA pictures and float samples, ready for the video encoder. One
 * progress value per picture, 0 at the first and 1 at the last, drives both the blend of the two
 * colours and the height of the band. Rows are a single colour each, so the work per picture is
 * one blend per row.
 */
#include "content/gen/stage_clip.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qylvane::content {

VideoSource StageClip::Source(const StageClipSpec& spec) {
  VideoSource source;
  source.width = spec.width;
  source.height = spec.height;
  source.frameRate = kFrameRate;
  // Even a clip of almost no length gets one picture, as the encoder refuses an empty list.
  const int frames = std::max(1, static_cast<int>(std::lround(spec.seconds * kFrameRate)));
  for (int frame = 0; frame < frames; ++frame) {
    const double t = frames > 1 ? static_cast<double>(frame) / (frames - 1) : 0;
    // At height 320 the band is 40 rows high and its top goes from 0 to 280, so it ends flush with
    // the lower edge.
    const int bandTop = static_cast<int>(t * (spec.height - spec.height / 8));
    std::vector<std::uint8_t>& picture = source.pictures.emplace_back();
    picture.reserve(static_cast<size_t>(spec.width) * spec.height * 4);
    for (int y = 0; y < spec.height; ++y) {
      // The blend point moves down with the clip, so the colours slide past each other.
      const double mix = std::clamp(static_cast<double>(y) / spec.height + t - 0.5, 0.0, 1.0);
      const bool band = y >= bandTop && y < bandTop + spec.height / 8;
      const auto channel = [&](int a, int b) {
        // Inside the band the colour moves halfway to white: 100 becomes 177.5, rounded to 178.
        const double v = a + (b - a) * mix;
        return static_cast<std::uint8_t>(std::lround(band ? 0.5 * v + 127.5 : v));
      };
      const std::uint8_t r = channel(spec.from.r, spec.to.r), g = channel(spec.from.g, spec.to.g),
                         b = channel(spec.from.b, spec.to.b);
      for (int x = 0; x < spec.width; ++x) picture.insert(picture.end(), {r, g, b, 255});
    }
  }
  if (spec.toneHz > 0) {
    source.sampleRate = kSampleRate;
    // Taken from the picture count and not from the requested seconds, so sound and pictures end
    // together: 20 pictures give 96000 samples.
    const auto samples = static_cast<size_t>(static_cast<double>(frames) / kFrameRate * kSampleRate);
    source.sound.resize(samples);
    for (size_t i = 0; i < samples; ++i) {
      source.sound[i] =
          0.4f *
          static_cast<float>(std::sin(2.0 * std::numbers::pi * spec.toneHz * static_cast<double>(i) / kSampleRate));
    }
  }
  return source;
}

}  // namespace qylvane::content
