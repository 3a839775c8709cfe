// Encodes mono float samples into the audio files the pack ships, through libsndfile: OGG/Vorbis for
// songs, 16-bit WAV for the short hit sounds. Files are byte-identical for identical samples.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace qylvane::content {

using Bytes = std::vector<unsigned char>;

class AudioEncoder {
 public:
  // libsndfile picks a random Ogg stream serial; every page is restamped with `serial` (and its
  // checksum recomputed) so that the same song gives the same file.
  static std::optional<Bytes> Ogg(const std::vector<float>& samples, int sampleRate, uint32_t serial);
  static std::optional<Bytes> Wav(const std::vector<float>& samples, int sampleRate);
};

}  // namespace qylvane::content
