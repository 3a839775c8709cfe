// A cue sheet's audio decoded with libsndfile into interleaved stereo float samples at the output's
// rate, with the sample count and rate the file itself stores.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio_device.h"
#include "engine/core/result.h"

namespace engine {

struct DecodedWaveform {
  static constexpr int kChannels = 2;

  WaveformInfo info;
  int rate = 0;
  std::vector<float> samples;

  std::int64_t Frames() const { return static_cast<std::int64_t>(samples.size()) / kChannels; }

  // WAV, OGG/Vorbis, FLAC (whatever libsndfile reads). Mono is spread to both sides; of more than two
  // channels the first two are kept. Resampled linearly when the file's rate differs from outputRate.
  static engine::Result<std::shared_ptr<const DecodedWaveform>> Decode(const std::vector<unsigned char>& bytes,
                                                                       int outputRate);
  // The file's rate and the number of frames that decode, without keeping the samples; fails when the
  // bytes are not a readable sound file.
  static engine::Result<WaveformInfo> ReadInfo(const std::vector<unsigned char>& bytes);
};

}  // namespace engine
