/*
 * Decodes sound files generated in memory and checks that they come out as stereo at the requested
 * rate, while the info keeps the file's own frame count and rate. ReadInfo must agree with Decode
 * on that info, and both must return an error text for bytes that are no sound file.
 */
#include "engine/audio/decoded_waveform.h"

#include <gtest/gtest.h>

#include "tests/engine/audio/sound_bytes.h"

namespace {

struct FormatCase {
  const char* name;
  int format;
  int rate;
  int channels;
};

TEST(DecodedWaveform, EachFormatDecodesToStereoAtTheOutputRateAndKeepsTheFilesCountAndRate) {
  const FormatCase cases[] = {
      {"wav mono 44100", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1},
      {"wav stereo 48000", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 48000, 2},
      {"ogg vorbis stereo 44100", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100, 2},
      {"flac mono 22050", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 22050, 1},
      {"wav 4 channels 48000", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Half a second at the file's own rate, so each case must decode to 24000 frames. The 22050 Hz
    // file has 11025 frames, and its info must still say 11025 after resampling.
    const sf_count_t frames = c.rate / 2;  // half a second
    auto bytes = testaudio::Tone(c.format, c.rate, c.channels, frames);
    ASSERT_FALSE(bytes.empty());

    auto result = engine::DecodedWaveform::Decode(bytes, 48000);
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ((*result)->info, (engine::WaveformInfo{frames, c.rate}));
    EXPECT_EQ((*result)->rate, 48000);
    EXPECT_EQ((*result)->Frames(), 24000);

    auto info = engine::DecodedWaveform::ReadInfo(bytes);
    ASSERT_TRUE(info) << info.error();
    EXPECT_EQ(*info, (engine::WaveformInfo{frames, c.rate}));
  }
}

TEST(DecodedWaveform, MonoIsHeardOnBothSidesWithItsSamples) {
  auto bytes = testaudio::Tone(SF_FORMAT_WAV | SF_FORMAT_FLOAT, 48000, 1, 480, 1000.0, 0.5f);
  auto result = engine::DecodedWaveform::Decode(bytes, 48000);
  ASSERT_TRUE((*result));
  const auto& s = (*result)->samples;
  // 480 frames with two samples each, although the file has a single channel.
  ASSERT_EQ(s.size(), 960u);
  // A quarter period of 1 kHz at 48 kHz is 12 frames: the peak.
  EXPECT_NEAR(s[12 * 2], 0.5f, 1e-5);
  for (size_t i = 0; i < 480; ++i) ASSERT_EQ(s[i * 2], s[i * 2 + 1]) << i;
}

TEST(DecodedWaveform, BytesThatAreNoSoundFileGiveAnErrorNotAWaveform) {
  // Empty input, plain text, and a RIFF/WAVE header with no chunks after it. The last one begins
  // like a real file, so looking at the leading bytes alone would not reject it.
  const std::vector<std::vector<unsigned char>> cases = {
      {},
      {'n', 'o', 't', ' ', 'a', 'u', 'd', 'i', 'o'},
      {'R', 'I', 'F', 'F', 0x24, 0, 0, 0, 'W', 'A', 'V', 'E'},
  };
  for (const auto& bytes : cases) {
    auto result = engine::DecodedWaveform::Decode(bytes, 48000);
    EXPECT_FALSE(result);
    EXPECT_FALSE(result.error().empty());
    auto info = engine::DecodedWaveform::ReadInfo(bytes);
    EXPECT_FALSE(info);
    EXPECT_FALSE(info.error().empty());
  }
}

}  // namespace
