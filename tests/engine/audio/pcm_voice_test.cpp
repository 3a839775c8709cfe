// PCM voices: what is pushed comes out in order, at the device's pace, and the device lets go of a
// closed voice; on the SDL output under its disk driver, the written stream carries the pushed samples.
#include "engine/audio/pcm_voice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/pcm_voice_mix.h"
#include "engine/audio/silent_audio_device.h"
#include "engine/backend/sdl/sdl_audio_output.h"
#include "engine/core/clock.h"
#include "engine/core/runtime.h"

namespace engine {
namespace {

// Frame i of a ramp is (i, -i): easy to tell apart and to check for order.
std::vector<float> Ramp(int from, int count) {
  std::vector<float> samples;
  for (int i = from; i < from + count; ++i) {
    samples.push_back(static_cast<float>(i));
    samples.push_back(static_cast<float>(-i));
  }
  return samples;
}

// Shrinks the buffer to the frames the voice says it gave, so a starved voice returns a short or
// empty vector. The buffer must start at zero because PcmVoice::Take adds to what is there.
std::vector<float> Take(PcmVoice& voice, int frames) {
  std::vector<float> out(static_cast<size_t>(frames) * 2, 0.0f);
  out.resize(static_cast<size_t>(voice.Take(out.data(), frames)) * 2);
  return out;
}

TEST(PcmVoice, FramesComeOutInTheOrderPushedAndAStarvedVoiceKeepsItsPlace) {
  PcmVoice voice(48000);
  voice.Push(Ramp(0, 3));
  EXPECT_EQ(voice.QueuedFrames(), 3);
  EXPECT_EQ(Take(voice, 5), Ramp(0, 3)) << "a voice that runs out gives what it has";
  EXPECT_EQ(Take(voice, 5), std::vector<float>{});
  voice.Push(Ramp(3, 2));
  EXPECT_EQ(Take(voice, 2), Ramp(3, 2)) << "the next samples follow on";
  // 3 + 2 frames were handed out; the take that found the queue empty added nothing.
  EXPECT_EQ(voice.FramesPlayed(), 5);

  // Many small pushes and takes of other sizes, so the ring wraps and grows while it is part full.
  std::vector<float> out;
  int pushed = 5;
  for (int round = 0; round < 300; ++round) {
    voice.Push(Ramp(pushed, 7));
    pushed += 7;
    // Three rounds push 21 frames and ask for 19, so after the first round, which gets 7 of its
    // 11, the queue grows by two frames every three rounds.
    const std::vector<float> part = Take(voice, round % 3 == 0 ? 11 : 4);
    out.insert(out.end(), part.begin(), part.end());
  }
  // Asking for as many frames as were ever pushed, 5 + 300 * 7 = 2105, is sure to empty the voice.
  const std::vector<float> rest = Take(voice, pushed);
  out.insert(out.end(), rest.begin(), rest.end());
  EXPECT_EQ(out, Ramp(5, pushed - 5));
  EXPECT_EQ(voice.FramesPlayed(), pushed);
}

TEST(PcmVoice, VolumePauseClearAndCloseActOnWhatIsTaken) {
  PcmVoice voice(48000);
  voice.Push(std::vector<float>{0.5f, -0.5f, 0.25f, 0.25f, 1.0f});  // the odd last sample is dropped
  EXPECT_EQ(voice.QueuedFrames(), 2);
  voice.SetVolume(0.5f);
  // The left sample starts above zero to tell adding from overwriting: 0.125 + 0.5 * 0.5 = 0.375.
  std::vector<float> out = {0.125f, 0.0f};
  EXPECT_EQ(voice.Take(out.data(), 1), 1);
  EXPECT_EQ(out, (std::vector<float>{0.375f, -0.25f})) << "added into the output, times the volume";

  voice.SetPaused(true);
  EXPECT_EQ(Take(voice, 1), std::vector<float>{});
  // A pause holds the queued frame back without dropping it.
  EXPECT_EQ(voice.QueuedFrames(), 1);
  voice.SetPaused(false);
  // A volume that is not a number becomes 0; otherwise it would turn every sample it multiplies
  // into NaN.
  voice.SetVolume(std::nanf(""));
  EXPECT_EQ(voice.volume(), 0.0f);
  voice.Clear();
  EXPECT_EQ(voice.QueuedFrames(), 0);

  voice.Push(Ramp(0, 4));
  voice.Close();
  // Close discards the four frames already queued, and a push after it is ignored, so neither
  // batch can be taken below.
  voice.Push(Ramp(4, 4));
  EXPECT_EQ(voice.QueuedFrames(), 0);
  EXPECT_EQ(Take(voice, 8), std::vector<float>{});
}

TEST(PcmVoice, TheSilentDeviceTakesSamplesAtItsClocksPaceAndLetsClosedVoicesGo) {
  ManualClock clock;
  clock.Advance(3.0);  // a device made late in the clock's life starts counting from then
  SilentAudioDevice device(clock);
  std::shared_ptr<PcmVoice> voice = device.OpenPcmVoice();
  EXPECT_EQ(voice->rate(), SilentAudioDevice::kPcmRate);
  // One second of samples, four times what is taken below, so the voice cannot run dry and
  // FramesPlayed depends on the clock alone.
  voice->Push(Ramp(0, SilentAudioDevice::kPcmRate));

  device.Update();
  // No time has passed since the device was made. Counting from the clock's zero would take
  // samples for the three seconds before it.
  EXPECT_EQ(voice->FramesPlayed(), 0);
  for (int i = 0; i < 3; ++i) {
    // 1/12 has no exact binary value, so the device must not lose frames to rounding from one
    // update to the next: three steps have to add up to exactly a quarter of the rate.
    clock.Advance(1.0 / 12);
    device.Update();
  }
  EXPECT_EQ(voice->FramesPlayed(), SilentAudioDevice::kPcmRate / 4);

  std::weak_ptr<PcmVoice> held = voice;
  voice->Close();
  // The device now holds the last strong reference, so the weak pointer shows when it lets go.
  voice.reset();
  EXPECT_FALSE(held.expired()) << "the device still holds it until its next update";
  device.Update();
  EXPECT_TRUE(held.expired());
}

TEST(PcmVoice, TheMixKeepsTheSumOfItsVoicesWithinFullScale) {
  PcmVoiceMix mix(48000);
  std::shared_ptr<PcmVoice> a = mix.Open();
  std::shared_ptr<PcmVoice> b = mix.Open();
  a->Push(std::vector<float>{0.75f, -0.75f, 0.25f, 0.0f});
  b->Push(std::vector<float>{0.5f, -0.5f});
  std::vector<float> out(4, 0.0f);
  mix.MixInto(out.data(), 2);
  // 0.75 + 0.5 = 1.25 is held at 1.0, and likewise on the negative side. In the second frame b has
  // run out, so a is heard alone.
  EXPECT_EQ(out, (std::vector<float>{1.0f, -1.0f, 0.25f, 0.0f}));
}

// SDL's disk driver writes what the mixer hands it to a file, paced like a device. Started here with
// its file in a fresh folder, and put back afterwards.
class DiskAudioDriver {
 public:
  DiskAudioDriver() {
    // The process id keeps test processes that run at the same time out of each other's folder.
    dir_ = std::filesystem::temp_directory_path() / ("qv_pcm_voice_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    Set("SDL_AUDIODRIVER", "disk");
    Set("SDL_DISKAUDIOFILE", file().string());
    Set("SDL_DISKAUDIODELAY", "2");
  }
  // Puts each variable back to its saved value, or unsets it if it did not exist before. The
  // error_code overload keeps a failed removal from throwing out of the destructor.
  ~DiskAudioDriver() {
    for (auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::filesystem::path file() const { return dir_ / "out.raw"; }
  // A file that cannot be opened gives an empty vector, which then fails the caller's size check.
  std::vector<float> Written() const {
    std::ifstream in(file(), std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The division rounds down, so trailing bytes that do not fill a float are ignored.
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
  }

 private:
  void Set(const std::string& name, const std::string& value) {
    const char* old = std::getenv(name.c_str());
    // The old value is copied before setenv, which may invalidate the pointer from getenv. nullopt
    // keeps an unset variable apart from an empty one.
    saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    setenv(name.c_str(), value.c_str(), 1);
  }
  std::filesystem::path dir_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(PcmVoice, TheSdlOutputWritesThePushedSamplesAfterWhateverItPlayedBefore) {
  Runtime runtime;
  runtime.log().SetStderr(false);
  // Made before the output so that the variables are set when SDL opens its audio, and declared
  // outside the inner block so that the file still exists when it is read.
  DiskAudioDriver disk;
  std::vector<float> tone;
  for (int i = 0; i < 4800; ++i) {
    // A cosine starts at its peak, so the first pushed sample is 0.5 and not zero. That lets the
    // test find the tone by skipping the zeros in front of it.
    const float v = 0.5f * static_cast<float>(std::cos(2.0 * std::numbers::pi * 440.0 * i / 48000.0));
    tone.push_back(v);
    // The right channel is negated so that swapped channels would not match.
    tone.push_back(-v);
  }
  {
    SdlAudioOutput output({48000, 256});
    ASSERT_TRUE(output.Open()) << "SDL's disk audio driver did not open";
    std::shared_ptr<PcmVoice> voice = output.OpenPcmVoice();
    EXPECT_EQ(voice->rate(), 48000);
    voice->Push(tone);
    bool drained = false;
    // The tone lasts 0.1 s; the limit of 4000 passes makes a stalled output fail the test instead
    // of hanging it.
    for (int i = 0; i < 4000 && !drained; ++i) {
      output.Update();
      drained = voice->FramesPlayed() == 4800;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(drained) << "the output took " << voice->FramesPlayed() << " of 4800 frames";
  }  // closing the device finishes the file

  const std::vector<float> written = disk.Written();
  size_t first = 0;
  while (first < written.size() && written[first] == 0.0f) ++first;
  ASSERT_GE(written.size(), first + tone.size()) << "the file holds " << written.size() << " samples";
  const std::vector<float> heard(written.begin() + static_cast<std::ptrdiff_t>(first),
                                 written.begin() + static_cast<std::ptrdiff_t>(first + tone.size()));
  // The comparison is exact, so a gap, a repeated block or a change of level anywhere in the 9600
  // samples fails it.
  EXPECT_EQ(heard, tone);
}

}  // namespace
}  // namespace engine
