// The decoder and the "video" asset type over the demo pack's clip, and over files that are no video.
#include "engine/video/video_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/catalogue_provider.h"
#include "engine/core/runtime.h"
#include "engine/video/video_clip.h"
#include "engine/video/video_clip_loader.h"
#include "tests/engine/assets/content_dir.h"
#include "tests/engine/audio/sound_bytes.h"
#include "tests/engine/video/intro_clip_file.h"

namespace engine {
namespace {

using testing_video::Intro;

// Holds the encoded clip and a runtime for the tests. The decoder tests share the same bytes with
// each decoder they open, and the asset test writes them out as a file again.
class VideoDecoderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bytes = testing_video::IntroClipBytes();
    // A missing file gives an empty vector and not a null pointer, so emptiness is the test. A
    // fatal failure here keeps the test body from running.
    ASSERT_FALSE(bytes->empty()) << "the build did not write " << testing_video::IntroClipPath();
    runtime.log().SetStderr(false);
  }
  Runtime runtime;
  std::shared_ptr<const std::vector<unsigned char>> bytes;
};

TEST_F(VideoDecoderTest, EveryPictureComesOutInOrderWithItsTimeAndColour) {
  // A rate of 0 asks for pictures alone; the last check of this test relies on it.
  auto decoder = VideoDecoder::Open("intro", bytes, 0);
  ASSERT_TRUE(decoder) << decoder.error();
  const VideoDecoder::Info& info = (*decoder)->info();
  EXPECT_EQ(info.width, Intro::kWidth);
  EXPECT_EQ(info.height, Intro::kHeight);
  EXPECT_DOUBLE_EQ(info.frameRate, Intro::kFrameRate);
  EXPECT_NEAR(info.length, Intro::kSeconds, 0.05);
  EXPECT_EQ(info.frameCount, Intro::kFrameCount);
  EXPECT_TRUE(info.hasAudio);
  EXPECT_EQ(info.audioSampleRate, Intro::kSampleRate);
  EXPECT_EQ(info.audioChannelCount, 1);

  std::vector<std::uint8_t> pixels;
  int taken = 0;
  // Decoding can finish while pictures are still queued, so the loop runs until both are used up.
  // Stopping at finished() alone would lose the last pictures.
  while (!(*decoder)->finished() || (*decoder)->queuedFrames() > 0) {
    // One step need not yield a picture, so the queue is looked at again after each one.
    if ((*decoder)->queuedFrames() == 0) {
      (*decoder)->Step();
      continue;
    }
    // The time belongs to the picture at the front of the queue, so it is read before TakeFrame
    // removes that picture. At ten pictures a second, picture 3 is due at 0.3 s.
    const double time = (*decoder)->FrameTime(0);
    EXPECT_NEAR(time, taken / static_cast<double>(Intro::kFrameRate), 1e-9) << "picture " << taken;
    (*decoder)->TakeFrame(pixels);
    // Four bytes per pixel with no padding between rows. The size is asserted because the colour
    // check indexes into the buffer.
    ASSERT_EQ(pixels.size(), static_cast<size_t>(Intro::kWidth * Intro::kHeight * 4));
    EXPECT_TRUE(testing_video::CentreIs(pixels, Intro::kWidth, Intro::kHeight, Intro::ColourAt(time)))
        << "picture " << taken;
    ++taken;
  }
  EXPECT_EQ(taken, Intro::kFrameCount);
  EXPECT_TRUE((*decoder)->audio().empty()) << "sound is not decoded when no rate is asked for";
}

TEST_F(VideoDecoderTest, TheSoundComesOutAsStereoAtTheRateAskedFor) {
  for (const int rate : {48000, 44100}) {
    auto decoder = VideoDecoder::Open("intro", bytes, rate);
    ASSERT_TRUE(decoder) << decoder.error();
    while (!(*decoder)->finished()) (*decoder)->Step();
    // The samples are interleaved left and right, so half their number is the number of frames,
    // and frames divided by the rate give seconds.
    const std::span<const float> sound = (*decoder)->audio();
    EXPECT_NEAR(static_cast<double>(sound.size() / 2) / rate, Intro::kSeconds, 0.05) << rate;
    EXPECT_NEAR((*decoder)->audioEndTime(), Intro::kSeconds, 0.05) << rate;
    // Past the encoder's start-up, both channels carry the tone.
    const std::span<const float> middle = sound.subspan(sound.size() / 4, sound.size() / 2);
    // The clip's own sound has one channel, so the left and the right must both carry the same
    // tone.
    for (int channel : {0, 1}) {
      const testing_video::Tone tone = testing_video::Measure(middle, rate, channel);
      // The middle half lasts about one second, so one zero crossing more or less at its edges
      // shifts the pitch by about 1 Hz, inside the tolerance.
      EXPECT_NEAR(tone.hz, Intro::kToneHz, 2.0) << rate << " channel " << channel;
      EXPECT_NEAR(tone.peak, Intro::kToneLevel, 0.05) << rate << " channel " << channel;
    }
    (*decoder)->DropAudio(rate / 2);
    // DropAudio counts frames, not single samples: at 48000 it drops 24000 frames, and the sound
    // that is left begins at 0.5 s.
    EXPECT_DOUBLE_EQ((*decoder)->audioTime(), 0.5) << rate;
  }
}

TEST_F(VideoDecoderTest, TheVideoAssetTypeLoadsTheClipByKeyAndRefusesFilesThatAreNoVideo) {
  testing_assets::ContentDir content;
  content.WriteContent("intro.mp4", std::string(bytes->begin(), bytes->end()));
  // A sound file can be opened as media but holds no picture, which must give another error than
  // bytes that are no media at all.
  const std::vector<unsigned char> wav = testaudio::Tone(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 1, 4800);
  content.WriteContent("tone.wav", std::string(wav.begin(), wav.end()));
  content.WriteContent("noise.mp4", "\x1f\x8b not a clip at all, only some bytes");
  content.WriteContent("empty.mp4", "");
  content.WriteContent("catalog.json", R"({"entries": [
      {"key": "video.intro", "type": "video", "file": "intro.mp4"},
      {"key": "video.tone", "type": "video", "file": "tone.wav"},
      {"key": "video.noise", "type": "video", "file": "noise.mp4"},
      {"key": "video.empty", "type": "video", "file": "empty.mp4"}]})");
  auto provider = CatalogueProvider::Open(content.dir());
  ASSERT_TRUE(provider) << provider.error();

  auto intro = (*provider)->LoadAsset<VideoClip>("video.intro");
  struct Refused {
    const char* key;
    const char* reason;
  };
  // The order matters: the handles in `failing` are pushed in the same order and matched to these
  // rows by index.
  const Refused refused[] = {{"video.tone", "Video `video.tone` has no picture stream"},
                             {"video.noise", "Video `video.noise` is not a video file that can be read"},
                             {"video.empty", "Video `video.empty` is empty"}};
  std::vector<AssetHandle<VideoClip>> failing;
  for (const Refused& r : refused) failing.push_back((*provider)->LoadAsset<VideoClip>(r.key));
  // The loads are all started before this one drain, and their status is read only after it.
  runtime.mainThread().Drain();

  ASSERT_EQ(intro.Status(), AsyncStatus::Succeeded) << intro.Error();
  std::shared_ptr<VideoClip> clip = intro.Result();
  EXPECT_EQ(clip->name, "video.intro");
  // Compares contents, not pointers: the clip keeps the whole encoded file, and the other fields
  // describe what is in it.
  EXPECT_EQ(*clip->bytes, *bytes);
  EXPECT_EQ(clip->width, Intro::kWidth);
  EXPECT_EQ(clip->height, Intro::kHeight);
  EXPECT_DOUBLE_EQ(clip->frameRate, Intro::kFrameRate);
  EXPECT_NEAR(clip->length, Intro::kSeconds, 0.05);
  EXPECT_EQ(clip->frameCount, Intro::kFrameCount);
  EXPECT_EQ(clip->audioTrackCount, 1);
  EXPECT_EQ(clip->audioSampleRate, Intro::kSampleRate);
  EXPECT_EQ(clip->audioChannelCount, 1);
  for (size_t i = 0; i < failing.size(); ++i) {
    EXPECT_EQ(failing[i].Status(), AsyncStatus::Failed) << refused[i].key;
    // Searches for the reason within the error, so text around it does not fail the test.
    EXPECT_NE(failing[i].Error().find(refused[i].reason), std::string::npos) << failing[i].Error();
  }
  // Failed handles are released just like the one that succeeded.
  intro.Release();
  for (auto& handle : failing) handle.Release();
}

}  // namespace
}  // namespace engine
