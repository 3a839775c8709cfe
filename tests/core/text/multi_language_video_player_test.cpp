// The localised video player over the asset store and the demo pack's clip: which file it loads, what
// it logs when it has none or the load fails, how partners wait for each other and play together, and
// when auto play comes.
#include "core/text/multi_language_video_player.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/app/game_clock.h"
#include "core/assets/asset_store.h"
#include "core/text/language_source.h"
#include "engine/assets/asset_system.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/testing/fake_asset_provider.h"
#include "engine/testing/test_world.h"
#include "engine/video/video_clip_loader.h"
#include "tests/engine/video/intro_clip_file.h"

namespace qylvane {
namespace {

using engine::testing::FakeAssetScript;
using Player = MultiLanguageVideoPlayer;

// One frame is an eighth of a second, which binary floating point holds exactly, so sums of frames
// carry no rounding error.
constexpr double kDt = 0.125;

// Every test gets a fresh world whose asset system reads from a fake provider. The clip itself is
// a real one, parsed from the built file, so the player works with true video data while the test
// decides its key and how late it arrives.
class MultiLanguageVideoPlayerTest : public testing::Test {
 protected:
  void SetUp() override {
    // These fatal checks stop SetUp early, and gtest then skips the test body, so no test goes on
    // with a null clip.
    auto bytes = engine::testing_video::IntroClipBytes();
    ASSERT_FALSE(bytes->empty()) << "the build did not write " << engine::testing_video::IntroClipPath();
    engine::Result<engine::AnyAsset> loaded =
        engine::LoadVideoClipAsset({"intro", "video", "", {bytes->begin(), bytes->end()}});
    ASSERT_TRUE(loaded) << loaded.error();
    clip = loaded->As<engine::VideoClip>();
    world.runtime().Get<engine::AssetSystem>().SetProvider(provider);
  }

  // The pack's clip under `key`, loading in `drains` frames.
  void Serve(const std::string& key, int drains = 1) {
    // Each key gets its own copy, because ClipName tells clips apart by this name. Renaming the
    // shared clip would also rename what was served under earlier keys.
    auto named = std::make_shared<engine::VideoClip>(*clip);
    named->name = key;
    provider->Add(key, named, FakeAssetScript().Delayed(drains));
  }
  void Speak(SystemLanguage language) {
    // The language is captured by value because the source keeps the function after Speak returns.
    LanguageSource::Current().SetSource([language] { return language; });
  }
  Player& Make(const char* name, std::vector<Player::VideoFile> files) {
    return world.Create(name).AddComponent<Player>(std::move(files));
  }
  static std::string ClipName(const Player& player) {
    // A player without a clip gives a marker text, so a comparison fails with a readable message
    // instead of reading through null.
    const auto& clip = player.videoPlayer()->clip();
    return clip ? clip->name : std::string("<none>");
  }

  engine::testing::TestWorld world{kDt};
  std::shared_ptr<engine::testing::FakeAssetProvider> provider = std::make_shared<engine::testing::FakeAssetProvider>();
  std::shared_ptr<engine::VideoClip> clip;
};

TEST_F(MultiLanguageVideoPlayerTest, TheClipOfTheReportedLanguageElseTheRollbackIsLoadedAndSet) {
  // The English rollback is neither first nor last, so taking either end of the list would not
  // pass. Japanese is listed twice to show that the first match wins; the zero load count for the
  // second key confirms it below.
  const std::vector<Player::VideoFile> files = {
      {SystemLanguage::ChineseSimplified, false, "video.hans"},
      {SystemLanguage::English, true, "video.en"},
      {SystemLanguage::Japanese, false, "video.ja"},
      {SystemLanguage::Japanese, false, "video.ja.second"},
  };
  for (const char* key : {"video.hans", "video.en", "video.ja", "video.ja.second"}) Serve(key);
  const std::pair<SystemLanguage, const char*> cases[] = {
      {SystemLanguage::Japanese, "video.ja"},
      {SystemLanguage::ChineseSimplified, "video.hans"},
      {SystemLanguage::Chinese, "video.en"},  // compared as it is: plain Chinese is not simplified Chinese
      {SystemLanguage::French, "video.en"},
  };
  for (const auto& [language, key] : cases) {
    Speak(language);
    Player& player = Make("Intro", files);
    ASSERT_TRUE(world.StepUntil([&] { return player.canPlay(); }, 10)) << key;
    EXPECT_EQ(ClipName(player), key);
    ASSERT_NE(player.assetRef(), nullptr);
    EXPECT_EQ(player.assetRef()->Key(), key);
    EXPECT_FALSE(player.videoPlayer()->isPlaying()) << "no auto play";
    // The player is destroyed and one more frame is run in each round, so its handle is gone
    // before the next round and before the live handles are counted.
    engine::Destroy(&player.gameObject());
    world.Step();
  }
  EXPECT_EQ(provider->LoadCount("video.ja.second"), 0);
  for (const char* key : {"video.hans", "video.en", "video.ja"}) {
    EXPECT_EQ(provider->LiveHandles(key), 0) << key << ": released when its player was destroyed";
  }
}

TEST_F(MultiLanguageVideoPlayerTest, WithoutAFileForTheLanguageOrARollbackItLogsAndLoadsNothing) {
  Speak(SystemLanguage::French);
  Player& player = Make("Intro", {{SystemLanguage::Japanese, false, "video.ja"}});
  // Four frames are more than a served clip needs by default, so a load begun by mistake would
  // have shown by now.
  world.StepFrames(4);
  EXPECT_TRUE(world.log().Contains(engine::LogLevel::Error, "No video file found for French"));
  EXPECT_FALSE(player.canPlay());
  EXPECT_EQ(player.assetRef(), nullptr);
  EXPECT_EQ(provider->LoadCount("video.ja"), 0);
}

TEST_F(MultiLanguageVideoPlayerTest, AFailedLoadLogsItsKeyAndDropsTheHandle) {
  provider->AddFailure("video.missing");
  Speak(SystemLanguage::English);
  Player& player = Make("Intro", {{SystemLanguage::English, false, "video.missing"}});
  // Auto play is switched on to show that a failed load does not lead to playing either, just as
  // the direct Play call further down has no effect.
  player.autoPlay = true;
  world.StepFrames(4);
  EXPECT_TRUE(world.log().Contains(engine::LogLevel::Error, "Failed to load video file video.missing"));
  EXPECT_EQ(player.assetRef(), nullptr);
  EXPECT_FALSE(player.canPlay());
  EXPECT_EQ(ClipName(player), "<none>");
  player.Play();
  EXPECT_FALSE(player.videoPlayer()->isPlaying());
}

TEST_F(MultiLanguageVideoPlayerTest, PartnersWaitForEachOtherAndStartTogether) {
  Speak(SystemLanguage::English);
  // The two delays leave a gap: after three frames the main clip is there and the side clip, which
  // needs six, is not.
  Serve("video.main", 1);
  Serve("video.side", 6);
  Player& main = Make("Main", {{SystemLanguage::English, false, "video.main"}});
  Player& side = Make("Side", {{SystemLanguage::English, false, "video.side"}});
  main.autoPlay = true;
  // Only main lists a partner and only main has auto play on. If side is playing at the end, main
  // must have started it.
  main.concurrencyVideos = {side};
  int mainPlays = 0;
  int sidePlays = 0;
  main.enableOnPlayEvent = true;
  main.onPlay.AddListener([&] { ++mainPlays; });
  side.onPlay.AddListener([&] { ++sidePlays; });  // its event is not enabled

  world.StepFrames(3);
  EXPECT_EQ(ClipName(main), "video.main");
  EXPECT_FALSE(main.canPlay()) << "its partner has no clip yet";
  main.Play();
  EXPECT_FALSE(main.videoPlayer()->isPlaying()) << "Play does nothing before canPlay";

  ASSERT_TRUE(world.StepUntil([&] { return side.canPlay(); }, 10));
  // Main may see that its partner is ready only on a later frame than the test does, so it is
  // given up to two more.
  ASSERT_TRUE(world.StepUntil([&] { return main.canPlay(); }, 2));
  EXPECT_TRUE(main.videoPlayer()->isPlaying());
  EXPECT_TRUE(side.videoPlayer()->isPlaying()) << "played by its partner";
  EXPECT_EQ(mainPlays, 1);
  // Being played by a partner does not override the switch: side has a listener, but its event
  // stays off and the count stays at zero.
  EXPECT_EQ(sidePlays, 0);
}

TEST_F(MultiLanguageVideoPlayerTest, AutoPlayWaitsTheRestOfItsDelayFromItsStartOnTheRealTimeClock) {
  struct Case {
    const char* name;
    float delay;
    int loadFrames;
    double timeScale;
    double playsAt;  // real seconds after the player started
  };
  // With frames of 0.125 s, the first case loads for 0.25 s and waits the other 0.25 s. The second
  // loads for 0.5 s, past its 0.25 s delay, so nothing is left to wait. In the third, counting the
  // load in game time would give 2.0 s and waiting the rest in real time would give 1.0 s, both
  // outside the tolerance around 1.5 s.
  const Case cases[] = {
      {"the delay outlasts the load", 0.5f, 2, 1.0, 0.5},
      {"the load outlasts the delay", 0.25f, 4, 1.0, 0.5},
      // Half-speed game time: 0.5 s of load counted in real time, the 0.5 s left in game time (1 s real).
      {"the rest is waited in game time", 1.0f, 4, 0.5, 1.5},
  };
  for (const Case& c : cases) {
    engine::testing::TestWorld fresh{kDt};
    fresh.runtime().Get<engine::AssetSystem>().SetProvider(provider);
    Speak(SystemLanguage::English);
    Serve("video.intro", c.loadFrames);
    // The scale is set in every case, also when it is 1.0, so no case depends on what the one
    // before it left.
    engine::Time::Current().SetTimeScale(c.timeScale);
    Player& player = fresh.Create("Intro").AddComponent<Player>(
        std::vector<Player::VideoFile>{{SystemLanguage::English, false, "video.intro"}});
    // Auto play and its delay must be set before the first step, because the player starts within
    // that step.
    player.autoPlay = true;
    player.autoPlayDelay = c.delay;
    fresh.Step();  // the player starts in this frame
    const double startedAt = engine::Time::Current().realtimeSinceStartup();
    std::optional<double> playedAt;
    // Forty frames are 5 s of real time, well past the longest expected wait of 1.5 s, so a player
    // that never starts ends the loop with no value.
    for (int i = 0; i < 40 && !playedAt; ++i) {
      fresh.Step();
      if (player.videoPlayer()->isPlaying()) playedAt = engine::Time::Current().realtimeSinceStartup() - startedAt;
    }
    ASSERT_TRUE(playedAt) << c.name;
    // Playing is noticed only at the end of a frame, so the measured time may be off by one whole
    // frame; the tiny extra absorbs rounding.
    EXPECT_NEAR(*playedAt, c.playsAt, kDt + 1e-9) << c.name;
  }
}

TEST_F(MultiLanguageVideoPlayerTest, PlayStartsTheVideoOnTheGamesFrameClockAndRunsTheEvent) {
  Speak(SystemLanguage::English);
  Serve("video.intro");
  Player& player = Make("Intro", {{SystemLanguage::English, false, "video.intro"}});
  player.enableOnPlayEvent = true;
  int plays = 0;
  player.onPlay.AddListener([&] { ++plays; });
  ASSERT_TRUE(world.StepUntil([&] { return player.canPlay(); }, 10));
  world.StepFrames(3);
  EXPECT_FALSE(player.videoPlayer()->isPlaying());

  // The game's delta is made different from the engine's so the two can be told apart: two frames
  // give 2 * 0.25 = 0.5 s, while the engine's clock would give 0.25 s.
  GameClock::Current().SetDeltaTime(0.25f);
  player.Play();
  EXPECT_TRUE(player.videoPlayer()->isPlaying());
  EXPECT_EQ(plays, 1);
  world.StepFrames(2);
  EXPECT_EQ(player.videoPlayer()->time(), 0.5) << "the game's delta, not the engine's 0.125";
  EXPECT_EQ(player.videoPlayer()->frame(), 5);
}

}  // namespace
}  // namespace qylvane
