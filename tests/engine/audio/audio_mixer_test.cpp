/*
 * Drives an AudioMixer block by block at 48 kHz and checks the interleaved stereo floats it writes
 * and the voice states it reports. The waveforms hold simple values, so an expected sample is
 * plain arithmetic and a start shows up as the first non-zero frame. Tests add voices, mix through
 * MixBlock and read progress from Collect. Where start times matter, a block is often mixed first,
 * so output frame numbers differ from indexes into the returned buffer. Collect changes the mixer:
 * a finished voice is reported once and then dropped, so the number of calls matters.
 */
#include "engine/audio/audio_mixer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr int kRate = 48000;

// Each frame holds two equal samples, left and right. The rate matches the mixer's, so one
// waveform frame fills one output frame and frame counts can be compared directly.
std::shared_ptr<engine::DecodedWaveform> Constant(std::int64_t frames, float value) {
  auto wave = std::make_shared<engine::DecodedWaveform>();
  wave->rate = kRate;
  wave->info = {frames, kRate};
  wave->samples.assign(static_cast<size_t>(frames) * 2, value);
  return wave;
}

// +v, -v, +v, ...: all of its energy at the highest frequency.
std::shared_ptr<engine::DecodedWaveform> Alternating(std::int64_t frames, float value) {
  auto wave = Constant(frames, value);
  for (std::int64_t i = 0; i < frames; ++i) {
    float v = (i % 2 == 0) ? value : -value;
    // Both channels get the same value, so the sign flips from frame to frame and not between left
    // and right.
    wave->samples[static_cast<size_t>(i * 2)] = v;
    wave->samples[static_cast<size_t>(i * 2 + 1)] = v;
  }
  return wave;
}

engine::AudioMixer::VoiceStart Voice(std::uint32_t id, std::shared_ptr<engine::DecodedWaveform> wave) {
  engine::AudioMixer::VoiceStart v;
  v.id = id;
  v.waveform = std::move(wave);
  return v;
}

std::vector<float> MixBlock(engine::AudioMixer& mixer, int frames) {
  // The buffer starts at 99, a value no test expects, so a Mix that added to it or left part of it
  // unwritten would show.
  std::vector<float> out(static_cast<size_t>(frames) * 2, 99.0f);
  mixer.Mix(out.data(), frames);
  return out;
}

// from indexes interleaved samples, not frames, so 200 skips 100 frames. It must be below
// s.size(), because the divisor is the number of samples left.
float Rms(const std::vector<float>& s, size_t from) {
  double sum = 0;
  for (size_t i = from; i < s.size(); ++i) sum += s[i] * s[i];
  return static_cast<float>(std::sqrt(sum / static_cast<double>(s.size() - from)));
}

TEST(AudioMixer, APreDelayIsSilenceAndTheVoiceBecomesAudibleAtTheFrameAfterIt) {
  engine::AudioMixer mixer(kRate);
  MixBlock(mixer, 64);  // the output has already handed out 64 frames
  auto v = Voice(7, Constant(1000, 0.5f));
  v.preDelayFrames = 100;
  v.volume = 0.5f;
  mixer.AddVoice(v);

  auto first = MixBlock(mixer, 256);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(first[i * 2], 0.0f) << i;
  for (int i = 100; i < 256; ++i) ASSERT_FLOAT_EQ(first[i * 2 + 1], 0.25f) << i;
  auto states = mixer.Collect();
  ASSERT_EQ(states.size(), 1u);
  // audibleFrom counts output frames since the mixer was made, so the 64 frames already mixed come
  // on top of the delay. framesPlayed leaves the delay out: 256 - 100 = 156.
  EXPECT_EQ(states[0].audibleFrom, 64 + 100);
  EXPECT_EQ(states[0].framesPlayed, 156);

  MixBlock(mixer, 256);
  states = mixer.Collect();
  EXPECT_EQ(states[0].audibleFrom, 164);
  EXPECT_EQ(states[0].framesPlayed, 412);
  EXPECT_EQ(mixer.FramesHanded(), 64 + 256 + 256);
}

TEST(AudioMixer, APreDelayLongerThanABlockStaysInaudibleUntilItHasPassed) {
  engine::AudioMixer mixer(kRate);
  auto v = Voice(1, Constant(1000, 0.5f));
  v.preDelayFrames = 300;
  mixer.AddVoice(v);
  MixBlock(mixer, 256);
  // -1 means not yet audible: this block covers frames 0 to 255 and the delay lasts through 299.
  EXPECT_EQ(mixer.Collect()[0].audibleFrom, -1);
  auto second = MixBlock(mixer, 256);
  // The voice starts at 300 - 256 = 44 in this block, so 43 is its last silent frame.
  EXPECT_EQ(second[43 * 2], 0.0f);
  EXPECT_EQ(second[44 * 2], 0.5f);
  EXPECT_EQ(mixer.Collect()[0].audibleFrom, 300);
}

TEST(AudioMixer, AVoiceAskedForATimeStartsAtTheOutputFrameThatTimeRoundsTo) {
  constexpr int kBlock = 256;
  struct Case {
    const char* what;
    double askedFrame;  // the asked time in output frames; the voice is added after one block
    std::int64_t preDelay;
    std::int64_t firstFrame;  // where its first sample must go out
  };
  // The pre-delay is added to the asked time before a late start is moved up to the next block. In
  // the last case 256 - 40 + 50 = 266, which is still to come, so 10 frames of silence remain and
  // not 50.
  const Case cases[] = {
      {"inside the next block", kBlock + 100.4, 0, kBlock + 100},
      {"rounded to the nearest frame", kBlock + 100.5, 0, kBlock + 101},
      {"at the next block's first frame", kBlock, 0, kBlock},
      {"a frame already handed out: at once", kBlock - 40.0, 0, kBlock},
      {"in a later block", 2 * kBlock + 7.0, 0, 2 * kBlock + 7},
      {"the pre-delay counted from the asked time", kBlock + 30.0, 50, kBlock + 80},
      {"a late start keeps what is left of its pre-delay", kBlock - 40.0, 50, kBlock + 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    engine::AudioMixer mixer(kRate);
    MixBlock(mixer, kBlock);
    auto v = Voice(3, Constant(4 * kBlock, 0.5f));
    v.at = c.askedFrame / kRate;
    v.preDelayFrames = c.preDelay;
    mixer.AddVoice(v);

    std::vector<float> out;
    for (int block = 0; block < 3; ++block) {
      auto samples = MixBlock(mixer, kBlock);
      out.insert(out.end(), samples.begin(), samples.end());
    }
    // out[0] is output frame kBlock.
    const std::int64_t first = c.firstFrame - kBlock;
    for (std::int64_t i = 0; i < first; ++i) ASSERT_EQ(out[static_cast<size_t>(i * 2)], 0.0f) << i;
    EXPECT_EQ(out[static_cast<size_t>(first * 2)], 0.5f);
    EXPECT_EQ(out[static_cast<size_t>(first * 2 + 1)], 0.5f);
    auto states = mixer.Collect();
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0].audibleFrom, c.firstFrame);
    // Here 4 * kBlock is the number of output frames handed out, one block before the voice was
    // added and three after it, not the waveform's length.
    EXPECT_EQ(states[0].framesPlayed, 4 * kBlock - c.firstFrame);
  }
}

TEST(AudioMixer, VoicesAskedForDifferentTimesInOneBlockKeepTheirDistanceInTheOutput) {
  // Two clicks asked 333 frames apart between the same two blocks come out 333 frames apart, not both
  // at the block's start.
  engine::AudioMixer mixer(kRate);
  MixBlock(mixer, 1024);
  // One frame long, so each voice leaves a single non-zero frame and the list of indexes gives the
  // starts directly: 76 and 409.
  auto click = Constant(1, 0.5f);
  auto first = Voice(1, click);
  first.at = 1100.0 / kRate;
  auto second = Voice(2, click);
  second.at = 1433.0 / kRate;
  second.category = "SE";
  mixer.AddVoice(first);
  mixer.AddVoice(second);
  auto out = MixBlock(mixer, 1024);
  std::vector<int> heard;
  for (int i = 0; i < 1024; ++i) {
    if (out[static_cast<size_t>(i * 2)] != 0.0f) heard.push_back(i);
  }
  EXPECT_EQ(heard, (std::vector<int>{1100 - 1024, 1433 - 1024}));
}

TEST(AudioMixer, AVoiceAlignedToAnotherGoesOutWhereThatOneMixesTheFrameAskedFor) {
  // A song asked for output frame 1100, started 2000 frames into its waveform; clicks aligned to its
  // waveform frames, whenever they are added: they go out where the song mixes those frames (plus a
  // pre-delay), or at once when that has already gone out; without a live song, as usual.
  constexpr int kBlock = 1024;
  struct Case {
    const char* what;
    int blocksBefore;         // blocks mixed after the song and before the click is added
    std::int64_t alignFrame;  // of the song's waveform
    std::int64_t preDelay;
    std::uint32_t alignTo;
    std::int64_t firstFrame;  // the click's first output frame
  };
  // The song's frame 2000 goes out at 1100, so its frame f goes out at 1100 + f - 2000, and 2500
  // lands at 1600. In the fourth case frame 2010 was due at 1110, but 3072 frames have already
  // gone out, so the click starts at 3072.
  const Case cases[] = {
      {"a frame still to come", 0, 2000 + 500, 0, 1, 1100 + 500},
      {"with a pre-delay", 0, 2000 + 500, 40, 1, 1100 + 540},
      {"added a block later, the same place", 1, 2000 + 1500, 0, 1, 1100 + 1500},
      {"a frame already handed out: at once", 2, 2000 + 10, 0, 1, 3 * kBlock},
      {"an unknown voice: as usual, at the next block", 1, 2000 + 500, 0, 9, 2 * kBlock},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    engine::AudioMixer mixer(kRate);
    MixBlock(mixer, kBlock);
    // The song is silent, so a non-zero sample can come only from the click. It is long enough to
    // stay live through all the blocks mixed here, even though it starts 2000 frames in.
    auto song = Voice(1, Constant(20 * kBlock, 0.0f));
    song.at = 1100.0 / kRate;
    song.startFrame = 2000;
    mixer.AddVoice(song);
    for (int i = 0; i < c.blocksBefore; ++i) MixBlock(mixer, kBlock);
    auto click = Voice(2, Constant(1, 0.5f));
    click.category = "SE";
    click.alignTo = c.alignTo;
    click.alignFrame = c.alignFrame;
    click.preDelayFrames = c.preDelay;
    mixer.AddVoice(click);
    std::int64_t heard = -1;
    // Block 0 went out before the song was added, so counting from 1 + blocksBefore makes block *
    // kBlock + i an absolute output frame. A click that is not heard by block 5 leaves heard at
    // -1.
    for (std::int64_t block = 1 + c.blocksBefore; block < 6 && heard < 0; ++block) {
      auto out = MixBlock(mixer, kBlock);
      for (int i = 0; i < kBlock && heard < 0; ++i)
        if (out[static_cast<size_t>(i * 2)] != 0.0f) heard = block * kBlock + i;
    }
    EXPECT_EQ(heard, c.firstFrame);
  }
}

TEST(AudioMixer, AVoiceEndsAtItsLastFrameUnlessItLoops) {
  struct Case {
    bool loop;
    std::int64_t startFrame;
    bool finished;
    std::int64_t framesPlayed;
    float lastSample;
  };
  // Two blocks ask for 512 frames of a 300-frame waveform. Without a loop a start at 200 leaves
  // 100 to play; with one the voice fills all 512, and framesPlayed counts the repeats too.
  const Case cases[] = {
      {false, 0, true, 300, 0.0f},
      {false, 200, true, 100, 0.0f},
      {true, 0, false, 512, 0.5f},
      {true, 200, false, 512, 0.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "loop " << c.loop << " start " << c.startFrame);
    engine::AudioMixer mixer(kRate);
    auto v = Voice(1, Constant(300, 0.5f));
    v.loop = c.loop;
    v.startFrame = c.startFrame;
    mixer.AddVoice(v);
    MixBlock(mixer, 256);
    auto out = MixBlock(mixer, 256);
    EXPECT_EQ(out.back(), c.lastSample);
    auto states = mixer.Collect();
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0].finished, c.finished);
    EXPECT_EQ(states[0].framesPlayed, c.framesPlayed);
    // A finished voice is reported once and then forgotten.
    EXPECT_EQ(mixer.Collect().size(), c.finished ? 0u : 1u);
  }
}

TEST(AudioMixer, AStartBeyondTheEndFinishesWithoutPlaying) {
  engine::AudioMixer mixer(kRate);
  auto v = Voice(1, Constant(300, 0.5f));
  // The last frame is 299, so 300 is just past the end. Even with loop set the voice does not wrap
  // to the beginning.
  v.startFrame = 300;
  v.loop = true;
  mixer.AddVoice(v);
  auto out = MixBlock(mixer, 16);
  EXPECT_EQ(out[0], 0.0f);
  auto states = mixer.Collect();
  ASSERT_EQ(states.size(), 1u);
  EXPECT_TRUE(states[0].finished);
  EXPECT_EQ(states[0].framesPlayed, 0);
}

TEST(AudioMixer, NewParametersAndRemovalApplyFromTheNextBlock) {
  engine::AudioMixer mixer(kRate);
  mixer.AddVoice(Voice(1, Constant(10000, 0.5f)));
  EXPECT_EQ(MixBlock(mixer, 8)[0], 0.5f);
  mixer.SetVoiceParams(1, 0.5f, false);
  EXPECT_EQ(MixBlock(mixer, 8)[0], 0.25f);
  mixer.RemoveVoice(1);
  EXPECT_EQ(MixBlock(mixer, 8)[0], 0.0f);
  // A removed voice leaves no final state behind, unlike one that reaches its end.
  EXPECT_TRUE(mixer.Collect().empty());
}

TEST(AudioMixer, CategoryVolumeAndLowPassActOnlyOnTheirOwnCategory) {
  engine::AudioMixer mixer(kRate);
  auto songs = Voice(1, Alternating(4800, 0.25f));
  songs.category = "Songs";
  auto effects = Voice(2, Constant(4800, 0.125f));
  effects.category = "SE";
  mixer.AddVoice(songs);
  mixer.AddVoice(effects);

  auto open = MixBlock(mixer, 512);
  EXPECT_FLOAT_EQ(open[0], 0.375f);
  EXPECT_FLOAT_EQ(open[2], -0.125f);

  // The first number is the category's volume and the second its low-pass control. The volume
  // stays at full, so the drop in level comes from the filter alone.
  mixer.SetCategory("Songs", {1.0f, 0.5f});
  auto filtered = MixBlock(mixer, 512);
  std::vector<float> songsOnly(filtered.size());
  // The effects voice still adds a constant 0.125, and taking it away leaves just the Songs
  // category.
  for (size_t i = 0; i < filtered.size(); ++i) songsOnly[i] = filtered[i] - 0.125f;
  // A cut-off near 630 Hz leaves little of a 24 kHz signal.
  EXPECT_LT(Rms(songsOnly, 200), 0.25f * 0.1f);

  mixer.SetCategory("Songs", {0.0f, 1.0f});
  auto muted = MixBlock(mixer, 512);
  EXPECT_FLOAT_EQ(muted[0], 0.125f);
  EXPECT_FLOAT_EQ(muted[2], 0.125f);
}

TEST(AudioMixer, TheSumIsClippedToTheOutputRange) {
  engine::AudioMixer mixer(kRate);
  mixer.AddVoice(Voice(1, Constant(100, 0.75f)));
  mixer.AddVoice(Voice(2, Constant(100, 0.75f)));
  // 0.75 + 0.75 = 1.5 is held at 1.0.
  EXPECT_EQ(MixBlock(mixer, 4)[0], 1.0f);
}

}  // namespace
