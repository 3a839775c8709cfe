// Encodes the pack's demo clip with FFmpeg's own encoders: MPEG-4 pictures and AAC sound in an MP4
// file made in memory. Every choice that could vary between runs is pinned (bit-exact flags, one
// thread, fixed quality), so the same pictures and samples give the same bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "content/gen/audio_encoder.h"

namespace qylvane::content {

struct VideoSource {
  int width = 0;   // even
  int height = 0;  // even
  int frameRate = 0;
  // One RGBA picture (width × height × 4 bytes, top row first) per frame.
  std::vector<std::vector<std::uint8_t>> pictures;
  // Mono sound at `sampleRate`; none makes a clip without sound.
  std::vector<float> sound;
  int sampleRate = 48000;
};

class VideoEncoder {
 public:
  // The MP4 file, or none with `error` saying why.
  static std::optional<Bytes> Mp4(const VideoSource& source, std::string* error = nullptr);
};

}  // namespace qylvane::content
