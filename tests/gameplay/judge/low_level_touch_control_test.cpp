// The touch poller, the hit-sound rings and the miss marks.
#include "gameplay/judge/low_level_touch_control.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/audio/addressable_audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input_source.h"
#include "engine/testing/test_world.h"
#include "gameplay/judge/se_player.h"
#include "gameplay/objects/miss_cross_control.h"

namespace qylvane {
namespace {

using engine::ScriptedTouchEvent;
using engine::TouchPhase;

TEST(LowLevelTouchControl, BeganIsTrueOnlyOnTheFirstPollAndTheStartTimeIsKept) {
  engine::testing::TestWorld world;
  double judging = 0;
  auto source = std::make_shared<engine::ScriptedInputSource>(std::vector<ScriptedTouchEvent>{
      {1.0, 3, TouchPhase::Began, 100, 200},
      {1.5, 3, TouchPhase::Moved, 150, 250},
      {1.6, 4, TouchPhase::Began, 500, 500},
      {2.0, 3, TouchPhase::Ended, 150, 250},
  });
  source->SetClock([&] { return judging; });
  source->SetToTouchClock([](double t) { return t + 50.0; });
  engine::Input& input = world.runtime().Get<engine::Input>();
  input.SetSource(source);
  auto& poller = world.Create("touch").AddComponent<LowLevelTouchControl>();
  EXPECT_TRUE(input.ManualUpdate());

  judging = 1.0;
  world.Step();  // manual mode: the frame itself does not process
  EXPECT_TRUE(input.Touches().empty());
  poller.UpdateTouch();
  ASSERT_EQ(poller.touches.size(), 1u);
  EXPECT_TRUE(poller.touches[0].began);
  EXPECT_EQ(poller.touches[0].startTime, 51.0);

  judging = 1.6;
  poller.UpdateTouch();
  ASSERT_EQ(poller.touches.size(), 2u);
  EXPECT_FALSE(poller.touches[0].began);
  EXPECT_EQ(poller.touches[0].startTime, 51.0);
  EXPECT_EQ(poller.touches[0].screenPosition.x, 150.0f);
  EXPECT_EQ(poller.touches[1].touchId, 4);
  EXPECT_TRUE(poller.touches[1].began);

  judging = 2.0;
  poller.UpdateTouch();
  ASSERT_EQ(poller.touches.size(), 1u);  // the lifted finger is gone, the order kept
  EXPECT_EQ(poller.touches[0].touchId, 4);
  EXPECT_FALSE(poller.touches[0].began);

  poller.SetEnabled(false);
  EXPECT_FALSE(input.ManualUpdate());
}

TEST(SEPlayer, TheEleventhSoundOfARingPlaysOnTheSamePlayerAsTheFirst) {
  engine::testing::TestWorld world;
  auto& host = world.Create("sounds");
  auto& player = host.AddComponent<SEPlayer>();
  player.BuildRings(host, {"tap", "drag"});
  ASSERT_EQ(player.playerList.size(), 20u);
  // Each drag sound gets its own volume, so the player it went to shows which call used it last.
  for (int call = 1; call <= 11; ++call) SEPlayer::PlayHitFxWithVolume(1, static_cast<float>(call) / 100);
  EXPECT_EQ(player._lastIndex[1], 1);
  EXPECT_EQ(player._lastIndex[0], 0);
  // The first call went to the ring's second player (index 11), and so did the eleventh.
  EXPECT_FLOAT_EQ(player.playerList[11]->Volume(), 0.11f);
  EXPECT_FLOAT_EQ(player.playerList[10]->Volume(), 0.10f);
  EXPECT_FLOAT_EQ(player.playerList[12]->Volume(), 0.02f);
  SEPlayer::PlayHitFx(0);
  EXPECT_EQ(player._lastIndex[0], 1);
  EXPECT_FLOAT_EQ(player.playerList[1]->Volume(), 1.0f);
  SEPlayer::PlayHitFx(5);  // no such ring: nothing happens

  // The newest player owns the entry points; without any, a call does nothing.
  auto& other = world.Create("other").AddComponent<SEPlayer>();
  SEPlayer::PlayHitFx(0);
  EXPECT_EQ(player._lastIndex[0], 1);
  EXPECT_EQ(other._lastIndex[0], 1);
  engine::Destroy(&other.gameObject());
  world.Step();
  SEPlayer::PlayHitFx(0);
  EXPECT_EQ(player._lastIndex[0], 1);
}

TEST(MissCrossControl, AMarkRisesToItsTopThenFallsDriftingAndSpinningAgainstItsDrift) {
  engine::testing::TestWorld world;
  world.runtime().Get<engine::Random>().SetSeed(7);
  auto& object = world.Create("mark", nullptr, false);
  auto& cross = object.AddComponent<MissCrossControl>();
  cross.horizonMoveDynamicRange = 1.0f;
  cross.horizonMoveDeadZone = 0.5f;
  cross.rotateSpeedScale = 10.0f;
  cross.parabolaTopDynamicRange = 0.5f;
  cross.parabolaTopDeadZone = 0.5f;
  cross.parabolaSpeedScale = 1.0f;
  object.transform().SetLocalPosition({3, 3, 0});
  object.SetActive(true);

  EXPECT_GE(std::abs(cross.horizonSpeed), 0.5f);
  EXPECT_LE(std::abs(cross.horizonSpeed), 1.5f);
  EXPECT_LE(cross.parabolaProgress, -0.5f);
  EXPECT_GE(cross.parabolaProgress, -1.0f);
  EXPECT_FLOAT_EQ(cross.parabolaOffset, cross.parabolaProgress * cross.parabolaProgress);
  EXPECT_EQ(object.transform().localPosition().x, 0.0f);

  const float top = -cross.parabolaProgress;
  const float speed = cross.horizonSpeed;
  cross.Fly(top);  // reaches the top
  EXPECT_NEAR(object.transform().localPosition().y, cross.parabolaOffset, 1e-5f);
  EXPECT_NEAR(object.transform().localPosition().x, top * speed, 1e-5f);
  EXPECT_NEAR(object.transform().localRotationZ(), -speed * top * 10.0f, 1e-3f);
  cross.Fly(2 * top);  // falls back past its start height
  EXPECT_LT(object.transform().localPosition().y, 0.0f);

  // The same seed flies the same arc.
  world.runtime().Get<engine::Random>().SetSeed(7);
  object.SetActive(false);
  object.SetActive(true);
  EXPECT_EQ(cross.horizonSpeed, speed);
}

}  // namespace
}  // namespace qylvane
