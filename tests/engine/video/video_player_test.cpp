// The video player over the demo pack's clip: pictures chosen on the frame clock and shown by the
// renderers of its object, its sound on the device's PCM voice, pause, end and loop, and its errors.
#include "engine/video/video_player.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_service.h"
#include "engine/backend/sdl/world_renderer.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/testing/fake_audio_device.h"
#include "engine/testing/software_render_target.h"
#include "engine/testing/test_world.h"
#include "engine/ui/image.h"
#include "engine/video/video_clip_loader.h"
#include "tests/engine/video/intro_clip_file.h"

namespace engine {
namespace {

using testing_video::Intro;

// A power of two, so that the clock's sums are exact: picture k is due at frame 1.6 × k.
constexpr double kDt = 1.0 / 16;

// Runs players in a test world whose audio goes to a fake device, so that the frame clock and the
// device's output can be moved separately and what was played can be read back as samples.
class VideoPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto bytes = testing_video::IntroClipBytes();
    ASSERT_FALSE(bytes->empty()) << "the build did not write " << testing_video::IntroClipPath();
    // The clip is loaded straight from the bytes, without a catalogue or a provider. A failure
    // ends the setup before `clip` is used.
    Result<AnyAsset> loaded =
        LoadVideoClipAsset({"video.intro", "video", "videos/intro.mp4", {bytes->begin(), bytes->end()}});
    ASSERT_TRUE(loaded) << loaded.error();
    clip = loaded->As<VideoClip>();
    // The device goes into the world's audio service before a test creates its first player. The
    // pointer is only borrowed.
    device = &testing::FakeAudioDevice::InstallIn(world.runtime().Get<AudioService>());
  }

  // Returns a player with its clip set but nothing prepared or playing. The sprite renderer gives
  // it something on its own object to show the pictures on.
  VideoPlayer& Player(const char* name = "Screen") {
    GameObject& object = world.Create(name);
    object.AddComponent<SpriteRenderer>();
    auto& player = object.AddComponent<VideoPlayer>();
    player.SetClip(clip);
    return player;
  }
  // One frame in which the device's output moves on as far as the frame clock (a stalled output
  // does not).
  void Step(bool outputRuns = true) {
    // The output moves before the world does, so during the frame the player sees a device that
    // has already played this frame's time. With outputRuns false only the frame clock advances.
    if (outputRuns) device->AdvanceClock(kDt);
    world.Step(kDt);
  }
  static bool Shows(const VideoPlayer& player, Intro::Colour colour) {
    const auto& texture = *player.texture();
    return testing_video::CentreIs(texture.pixels, texture.width, texture.height, colour);
  }
  // Seconds of sound the device's voices played since `from` (in samples of PcmHeard), and its tone.
  double HeardSeconds(size_t from = 0) const {
    // `from` counts single samples of both channels, hence the division by 2. It must not exceed
    // the current size, as the unsigned difference would wrap.
    return static_cast<double>(device->PcmHeard().size() - from) / 2 / SilentAudioDevice::kPcmRate;
  }

  testing::TestWorld world{kDt};
  std::shared_ptr<VideoClip> clip;
  testing::FakeAudioDevice* device = nullptr;
};

TEST_F(VideoPlayerTest, PreparingShowsTheFirstPictureOnTheRenderersOfItsObject) {
  VideoPlayer& player = Player();
  // The image is added after the player and still gets the picture, so a renderer may join the
  // object at any time before Prepare.
  auto& image = player.gameObject().AddComponent<Image>();
  EXPECT_FALSE(player.isPrepared());
  ASSERT_TRUE(player.Prepare());
  EXPECT_TRUE(player.isPrepared());
  EXPECT_FALSE(player.isPlaying());
  EXPECT_EQ(player.gameObject().GetComponent<SpriteRenderer>()->sprite(), player.texture());
  EXPECT_EQ(image.sprite(), player.texture());
  EXPECT_EQ(player.texture()->width, Intro::kWidth);
  EXPECT_EQ(player.texture()->height, Intro::kHeight);
  EXPECT_EQ(player.frame(), 0);
  EXPECT_TRUE(Shows(player, Intro::kColours[0]));
  // Eight frames are 0.5 s, enough to reach picture 5 if the clock were running.
  for (int i = 0; i < 8; ++i) Step();
  EXPECT_EQ(player.frame(), 0) << "a prepared player waits for Play";
  EXPECT_EQ(player.time(), 0.0);
}

TEST_F(VideoPlayerTest, ThePictureShownIsTheLastOneTheFrameClockHasReached) {
  VideoPlayer& player = Player();
  player.Play();
  ASSERT_TRUE(player.isPlaying());
  std::uint64_t version = player.texture()->version;
  std::int64_t shown = player.frame();
  int uploads = 0;
  // Starts at 1 because Play already shows picture 0. Step 31 is 1.9375 s, where picture 19, the
  // last one, is due.
  for (int step = 1; step < 32; ++step) {  // up to 1.9375 s, before the end
    Step();
    const double time = step * kDt;
    ASSERT_EQ(player.time(), time);
    // The cast rounds down: at step 1 the product is 0.625 and picture 0 stays, at step 2 it is
    // 1.25 and picture 1 is shown.
    EXPECT_EQ(player.frame(), static_cast<std::int64_t>(time * Intro::kFrameRate)) << "at " << time;
    EXPECT_TRUE(Shows(player, Intro::ColourAt(time))) << "at " << time;
    // A new version (the renderer's upload) only when another picture is shown.
    EXPECT_EQ(player.texture()->version != version, player.frame() != shown) << "at " << time;
    // Counts against the version of the step before, so this must come ahead of the update below.
    uploads += player.texture()->version != version;
    version = player.texture()->version;
    shown = player.frame();
  }
  // Pictures 1 to 19 are uploaded once each. A picture lasts 1.6 frames, so none is skipped;
  // picture 0 was there before the counting began.
  EXPECT_EQ(uploads, 19);
}

TEST_F(VideoPlayerTest, ADeltaSourceDrivesTheClockInsteadOfTheEnginesDelta) {
  VideoPlayer& player = Player();
  player.SetDeltaTimeSource([] { return 0.25; });
  player.Play();
  Step();
  Step();
  // Two steps of 0.25 s. The engine's own delta would have reached only 0.125 s and picture 1.
  EXPECT_EQ(player.time(), 0.5);
  EXPECT_EQ(player.frame(), 5);
  EXPECT_TRUE(Shows(player, Intro::kColours[1]));
}

TEST_F(VideoPlayerTest, TheClipsSoundPlaysOnTheDevicesVoiceAtThePlayersVolume) {
  struct Case {
    float volume;
    float level;
  };
  for (const Case c : {Case{1.0f, Intro::kToneLevel}, Case{0.5f, Intro::kToneLevel / 2}}) {
    VideoPlayer& player = Player();
    player.SetVolume(c.volume);
    // The device keeps what earlier players sounded, so each case measures from this point on.
    const size_t from = device->PcmHeard().size();
    player.Play();
    EXPECT_EQ(device->PcmVoiceCount(), 1u);
    while (player.isPlaying()) Step();
    for (int i = 0; i < 8; ++i) Step();  // what the voice still held at the end plays out
    // The eight extra frames add 0.5 s, as the device goes on recording silence after the clip has
    // ended.
    EXPECT_NEAR(HeardSeconds(from), Intro::kSeconds + 0.5, 0.1) << "the whole clip, then silence";
    const std::span<const float> heard(device->PcmHeard().data() + from, device->PcmHeard().size() - from);
    // Of about 2.5 s heard, this takes roughly 0.6 s to 1.5 s, clear of both the start of the
    // sound and the silence after the clip.
    const std::span<const float> middle = heard.subspan(heard.size() / 4, heard.size() / 3);
    for (int channel : {0, 1}) {
      const testing_video::Tone tone = testing_video::Measure(middle, SilentAudioDevice::kPcmRate, channel);
      EXPECT_NEAR(tone.hz, Intro::kToneHz, 2.0) << c.volume;
      EXPECT_NEAR(tone.peak, c.level, 0.03) << c.volume;
    }
    player.Stop();
    // The voice count is checked after a frame has passed since Stop.
    Step();
    EXPECT_EQ(device->PcmVoiceCount(), 0u) << "a stopped player gives its voice back";
  }
}

TEST_F(VideoPlayerTest, APauseHoldsPictureAndSoundAndPlayGoesOnFromThere) {
  VideoPlayer& player = Player();
  player.Play();
  for (int i = 0; i < 8; ++i) Step();  // 0.5 s
  player.Pause();
  EXPECT_TRUE(player.isPaused());
  EXPECT_FALSE(player.isPlaying());
  const size_t heardAtPause = device->PcmHeard().size();
  // One second of pause, in which the device's output keeps running; a clock that went on would
  // stand at 1.5 s.
  for (int i = 0; i < 16; ++i) Step();
  EXPECT_EQ(player.time(), 0.5);
  EXPECT_EQ(player.frame(), 5);
  // A reference to the device's own buffer, so the check after the resume sees the samples added
  // by then.
  const std::vector<float>& heard = device->PcmHeard();
  EXPECT_TRUE(std::all_of(heard.begin() + static_cast<std::ptrdiff_t>(heardAtPause), heard.end(), [](float s) {
    return s == 0.0f;
  })) << "nothing sounds while paused";

  int started = 0;
  // Added after the first Play, so it would count only a start caused by the resume.
  player.started().AddListener([&] { ++started; });
  player.Play();
  EXPECT_EQ(started, 0) << "a resume is no new start";
  Step();
  EXPECT_EQ(player.time(), 0.5 + kDt);
  EXPECT_NE(heard.back(), 0.0f);
}

TEST_F(VideoPlayerTest, AtTheEndThePlayerStopsOnItsLastPictureOrLoops) {
  VideoPlayer& once = Player("Once");
  VideoPlayer& looping = Player("Looping");
  looping.SetLooping(true);
  int onceEnds = 0;
  int loopEnds = 0;
  once.loopPointReached().AddListener([&] { ++onceEnds; });
  looping.loopPointReached().AddListener([&] { ++loopEnds; });
  once.Play();
  looping.Play();
  // The clip lasts 2 s, so one player ends in this time and the other goes 0.5 s into its second
  // round.
  for (int i = 0; i < 40; ++i) Step();  // 2.5 s

  // The end is reported by a player that does not loop as well, and only once although frames go
  // on after it.
  EXPECT_EQ(onceEnds, 1);
  EXPECT_FALSE(once.isPlaying());
  EXPECT_EQ(once.frame(), Intro::kFrameCount - 1);
  EXPECT_TRUE(Shows(once, Intro::kColours.back()));

  EXPECT_EQ(loopEnds, 1);
  EXPECT_TRUE(looping.isPlaying());
  // The time past the end is carried over, 2.5 - 2 = 0.5; a restart from zero would let the loop
  // drift from the frame clock.
  EXPECT_EQ(looping.time(), 0.5) << "the clock ran 0.5 s into the second round";
  EXPECT_EQ(looping.frame(), 5);
  EXPECT_TRUE(Shows(looping, Intro::kColours[1]));

  once.Play();
  // Checked without a step: Play itself rewinds and shows the first picture again.
  EXPECT_EQ(once.time(), 0.0) << "played again after its end, a clip starts over";
  EXPECT_TRUE(Shows(once, Intro::kColours[0]));
}

TEST_F(VideoPlayerTest, SoundThatFallsBehindTheClockIsDroppedAndTheRestStaysInStep) {
  VideoPlayer& player = Player();
  player.Play();
  for (int i = 0; i < 8; ++i) Step();        // 0.5 s heard
  // The clock goes on to 1.5 s while the output stands at 0.5 s, so the sound for the second in
  // between is now too late to play.
  for (int i = 0; i < 16; ++i) Step(false);  // the output stalls for 1 s
  while (player.isPlaying()) Step();
  // Taken before the extra frames, which let the voice play out what it still holds; sound much
  // later than this mark means it ran behind.
  const size_t endOfPictures = device->PcmHeard().size();
  for (int i = 0; i < 8; ++i) Step();

  const std::vector<float>& heard = device->PcmHeard();
  // Counts samples of both channels that are not exactly zero, so the silence of the stall and of
  // the end does not count as sound.
  const auto sounding = std::count_if(heard.begin(), heard.end(), [](float s) { return s != 0.0f; });
  const double soundSeconds = static_cast<double>(sounding) / 2 / SilentAudioDevice::kPcmRate;
  EXPECT_NEAR(soundSeconds, 1.0, 0.15) << "0.5 s before the stall and the clip's last 0.5 s after it";
  // The base of the reverse iterator points just past the last sample that is not zero, so this is
  // the length of the recording up to the end of the sound.
  const auto lastSound = static_cast<size_t>(
      std::find_if(heard.rbegin(), heard.rend(), [](float s) { return s != 0.0f; }).base() - heard.begin());
  // Both sides become doubles before the subtraction, since the difference may be negative and
  // unsigned values would wrap. The tolerance is 0.15 s in samples of two channels.
  EXPECT_NEAR(static_cast<double>(lastSound) - static_cast<double>(endOfPictures), 0.0,
              0.15 * 2 * SilentAudioDevice::kPcmRate)
      << "the sound ends with the pictures, not a stall's length later";
}

TEST_F(VideoPlayerTest, ErrorsAreLoggedAndReportedAndNothingPlays) {
  VideoPlayer& empty = Player("Empty");
  empty.SetClip(nullptr);
  // A copy, so that giving it other bytes leaves the shared clip intact. Its size and length still
  // look valid; what fails is opening the bytes.
  auto broken = std::make_shared<VideoClip>(*clip);
  broken->name = "video.broken";
  broken->bytes = std::make_shared<const std::vector<unsigned char>>(std::vector<unsigned char>{'n', 'o', 'p', 'e'});
  VideoPlayer& bad = Player("Bad");
  bad.SetClip(broken);
  std::vector<std::string> reported;
  empty.errorReceived().AddListener([&](const std::string& why) { reported.push_back(why); });
  bad.errorReceived().AddListener([&](const std::string& why) { reported.push_back(why); });

  // The order of these two calls is the order of the entries in `reported`.
  empty.Play();
  bad.Play();
  EXPECT_FALSE(empty.isPlaying());
  EXPECT_FALSE(bad.isPlaying());
  ASSERT_EQ(reported.size(), 2u);
  EXPECT_EQ(reported[0], "no clip to play");
  // Looks for the reason inside the message, which may hold more text, while the missing clip has
  // one fixed message.
  EXPECT_NE(reported[1].find("Video `video.broken` is not a video file that can be read"), std::string::npos)
      << reported[1];
  // The log names the object in front of the reason; the listener receives the reason without that
  // prefix.
  EXPECT_TRUE(world.log().Contains(LogLevel::Error, "VideoPlayer on 'Empty': no clip to play"));
  EXPECT_TRUE(world.log().ContainsSubstring("VideoPlayer on 'Bad': Video `video.broken` is not a video file"));
  Step();
  EXPECT_EQ(device->PcmVoiceCount(), 0u) << "a failed open keeps no voice";
}

TEST_F(VideoPlayerTest, DeactivatingTheObjectStopsThePlayerAndGivesItsVoiceBack) {
  VideoPlayer& player = Player();
  player.Play();
  Step();
  player.gameObject().SetActive(false);
  EXPECT_FALSE(player.isPlaying());
  // Deactivating also undoes the preparation, unlike a pause, which keeps the place in the clip.
  EXPECT_FALSE(player.isPrepared());
  Step();
  EXPECT_EQ(device->PcmVoiceCount(), 0u);
}

TEST_F(VideoPlayerTest, TheWorldRendererDrawsEachNewPicture) {
  testing::SoftwareRenderTarget target{32, 32, testing::SoftwareRenderTarget::Mode::Surface};
  ASSERT_TRUE(target.ok()) << target.error();
  // The renderer draws through the target's renderer, so the target is declared first and outlives
  // it.
  WorldRenderer renderer(target.renderer());
  auto& camera = world.Create("Camera").AddComponent<Camera>();
  camera.transform().SetLocalPosition({0, 0, -10});
  camera.SetOrthographicSize(0.1f);  // the clip (1.6 × 0.9 units) covers the whole target
  VideoPlayer& player = Player();
  player.Play();
  auto centre = [&] {
    const SDL_Surface* surface = target.surface();
    // Pixel (16, 16) of the 32 x 32 target: sixteen rows of `pitch` bytes, since rows may be
    // padded, then sixteen pixels of four bytes.
    const auto* p = static_cast<const Uint8*>(surface->pixels) + 16 * surface->pitch + 16 * 4;
    return Intro::Colour{p[0], p[1], p[2]};
  };
  auto near = [](Intro::Colour a, Intro::Colour b) {
    // The same tolerance of 12 per channel as CentreIs, since encoding the clip shifts its colours
    // a little.
    return std::abs(a.r - b.r) <= 12 && std::abs(a.g - b.g) <= 12 && std::abs(a.b - b.b) <= 12;
  };
  // Drawn before any step, so the picture that Play put in the texture must already be there.
  renderer.Draw();
  EXPECT_TRUE(near(centre(), Intro::kColours[0]));
  // Eight frames are 0.5 s, where the clip has changed to its second colour. The renderer has
  // drawn this texture once already, so it has to notice the new content.
  for (int i = 0; i < 8; ++i) Step();
  renderer.Draw();
  EXPECT_TRUE(near(centre(), Intro::kColours[1])) << "the texture took the new picture";
}

}  // namespace
}  // namespace engine
