// The hints of an explain level on the level's clock: born in order into reusable slots, each living
// from its intro through its life and its outro, and cleared at once when the level is left.
#include "gameplay/hints/challenge_hint_control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/catalogue/challenge_level_hints.h"
#include "core/text/multi_language_service.h"
#include "engine/testing/test_world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "gameplay/hints/challenge_hint_item.h"
#include "gameplay/level/level_information.h"
#include "gameplay/modes/challenge_mode_template.h"
#include "ui/tween/tween_manager.h"

namespace qylvane {
namespace {

constexpr int32_t kLevelId = 2001;

ChallengeHintInfo Hint(const std::string& key, float bornTime, float lifeTime) {
  ChallengeHintInfo hint;
  hint.contentKey = key;
  hint.bornTime = bornTime;
  hint.lifeTime = lifeTime;
  hint.anchor = {0.5f, 0.25f};
  hint.pivot = {0.5f, 0.0f};
  return hint;
}

// The control of the challenge template's hint layer over a level whose time the test sets.
class ChallengeHintFixture : public ::testing::Test {
 protected:
  void Start(std::vector<ChallengeHintInfo> hints, int32_t levelId = kLevelId) {
    ChallengeModeTemplate::Register();
    MultiLanguageService::LoadText("hint.tap=Tap the note\nhint.drag=Drags follow the finger\n");
    ChallengeLevelHints::Current().SetAll({{kLevelId, std::move(hints)}});
    world.Create("Tweens").AddComponent<TweenManager>();
    level = &world.Create("Level").AddComponent<LevelInformation>();
    engine::GameObject& canvas = world.Create("Canvas");
    canvas.AddComponent<engine::Canvas>();
    control = &world.Create("Hints", &canvas).AddComponent<ChallengeHintControl>();
    control->hintTemplate = ChallengeModeTemplate::kHintItemKey;
    control->SetInfo(level, levelId);
  }

  // One frame at level time `seconds`.
  void At(float seconds) {
    level->nowRealTime = seconds;
    world.Step(1.0 / 60);
  }

  ChallengeHintItem& Item(size_t slot) { return *control->hints.at(slot).item; }
  std::vector<bool> Busy() const {
    std::vector<bool> busy;
    for (const auto& slot : control->hints) busy.push_back(slot.busy);
    return busy;
  }

  engine::testing::TestWorld world;
  LevelInformation* level = nullptr;
  ChallengeHintControl* control = nullptr;
};

TEST_F(ChallengeHintFixture, AHintLivesFromItsBirthThroughItsOutroThenFreesItsSlot) {
  Start({Hint("hint.tap", 10.0f, 2.0f)});
  struct Moment {
    float time;
    bool live;
    bool outro;
    int liveHints;
  };
  // Each change comes in the first frame after its moment has passed.
  const Moment moments[] = {
      {10.0f, false, false, 0}, {10.001f, true, false, 1}, {12.0f, true, false, 1},
      {12.001f, true, true, 1}, {12.333f, true, true, 1},  {12.3334f, false, true, 0},
  };
  for (const Moment& m : moments) {
    SCOPED_TRACE(::testing::Message() << "at " << m.time << " s");
    At(m.time);
    EXPECT_EQ(control->liveHintCounter, m.liveHints);
    if (control->hints.empty()) {
      EXPECT_FALSE(m.live);
      continue;
    }
    EXPECT_EQ(Item(0).isLive, m.live);
    EXPECT_EQ(Item(0).outroStarted(), m.outro);
  }
  ASSERT_EQ(control->hints.size(), 1u);
  EXPECT_EQ(Busy(), std::vector<bool>{false});
  EXPECT_EQ(Item(0).text->text(), "Tap the note");
  EXPECT_EQ(Item(0).text->color().a, 0.0f);
}

TEST_F(ChallengeHintFixture, OverlappingHintsTakeTwoItemsAndALaterOneReusesTheFirstSlot) {
  Start({Hint("hint.tap", 1.0f, 2.0f), Hint("hint.drag", 2.0f, 2.0f), Hint("hint.tap", 6.0f, 1.0f)});
  At(2.5f);
  ASSERT_EQ(control->hints.size(), 2u);
  EXPECT_EQ(Busy(), (std::vector<bool>{true, true}));
  EXPECT_EQ(Item(1).text->text(), "Drags follow the finger");
  At(5.0f);
  EXPECT_EQ(Busy(), (std::vector<bool>{false, false}));
  EXPECT_EQ(control->liveHintCounter, 0);
  At(6.5f);
  EXPECT_EQ(control->hints.size(), 2u);
  EXPECT_EQ(Busy(), (std::vector<bool>{true, false}));
  EXPECT_EQ(Item(0).index, 0);
  EXPECT_EQ(Item(0).text->text(), "Tap the note");
}

TEST_F(ChallengeHintFixture, HintsWhoseTimeHasPassedAreAllBornInOneFrameInListOrder) {
  Start({Hint("hint.tap", 1.0f, 5.0f), Hint("hint.drag", 1.5f, 5.0f), Hint("hint.tap", 2.0f, 5.0f),
         Hint("hint.drag", 9.0f, 5.0f)});
  At(0.5f);
  EXPECT_TRUE(control->hints.empty());
  At(3.0f);
  EXPECT_EQ(control->nextHintIndex, 3);
  ASSERT_EQ(control->hints.size(), 3u);
  EXPECT_EQ(control->liveHintCounter, 3);
  const float born[] = {1.0f, 1.5f, 2.0f};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(Item(i).bornTime, born[i]);
    EXPECT_EQ(Item(i).index, static_cast<int>(i));
  }
}

TEST_F(ChallengeHintFixture, ALevelWithoutHintsShowsNothing) {
  Start({Hint("hint.tap", 1.0f, 2.0f)}, kLevelId + 1);
  At(5.0f);
  EXPECT_TRUE(control->hintsConfig.empty());
  EXPECT_TRUE(control->hints.empty());
}

TEST_F(ChallengeHintFixture, ClearingEndsEveryHintAndKeepsTheLiveCountTrueForLaterHints) {
  Start({Hint("hint.tap", 1.0f, 5.0f), Hint("hint.drag", 1.5f, 5.0f), Hint("hint.tap", 8.0f, 1.0f)});
  At(2.0f);
  // Their intros are under way.
  At(2.05f);
  ASSERT_EQ(control->liveHintCounter, 2);
  ASSERT_GT(Item(0).text->color().a, 0.0f);
  control->Clear();
  EXPECT_EQ(control->liveHintCounter, 0);
  EXPECT_EQ(Busy(), (std::vector<bool>{false, false}));
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_FALSE(Item(i).isLive);
    EXPECT_EQ(Item(i).text->color().a, 0.0f);
  }
  // The intro that was running does not bring the cleared text back.
  At(2.5f);
  EXPECT_EQ(Item(0).text->color().a, 0.0f);
  // The next hint goes into a freed slot rather than a third item.
  At(8.5f);
  EXPECT_EQ(control->hints.size(), 2u);
  EXPECT_EQ(control->liveHintCounter, 1);
  EXPECT_EQ(Busy(), (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace qylvane
