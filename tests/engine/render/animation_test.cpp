/*
 * Plays clips on a small object tree and reads the results off the objects themselves. Each
 * binding names a target by its path below the animated object, a property and a curve. Play
 * starts a state, each world step samples it and moves its time on, and the curve's value lands in
 * a transform or a canvas group. States can also stand still at speed 0 and be moved by hand, with
 * Sample applying them without a frame.
 */
#include "engine/render/animation.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/game_object.h"
#include "engine/testing/test_world.h"
#include "engine/ui/canvas_group.h"

namespace engine {
namespace {

std::shared_ptr<const AnimationClip> Clip(std::string name, float length, std::vector<AnimationBinding> bindings,
                                          WrapMode wrap = WrapMode::Once) {
  return std::make_shared<AnimationClip>(std::move(name), length, std::move(bindings), wrap);
}

// A hit burst: the child "Burst/Ring" grows from 1 to 2 over half a second, the root fades 1 to 0.
// A miss: the child "Cross" climbs from 0 to 100 in a quarter second.
class AnimationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = &world.Create("preview");
    group = &root->AddComponent<CanvasGroup>();
    ring = &world.Create("Ring", &world.Create("Burst", root));
    cross = &world.Create("Cross", root);
    animation = &root->AddComponent<Animation>();
    // The path "Burst/Ring" is followed child by child from the root, and an empty path is the
    // root itself. "No/Such" leads nowhere: such a binding must not keep the others in the clip
    // from working.
    animation->AddClip(Clip("Hit", 0.5f,
                            {{"Burst/Ring", AnimatedProperty::ScaleX, AnimationCurve::Linear(0, 1, 0.5f, 2)},
                             {"", AnimatedProperty::Alpha, AnimationCurve::Linear(0, 1, 0.5f, 0)},
                             {"No/Such", AnimatedProperty::PositionX, AnimationCurve::Constant(0, 1, 9)}}));
    animation->AddClip(
        Clip("Miss", 0.25f, {{"Cross", AnimatedProperty::PositionY, AnimationCurve::Linear(0, 0, 0.25f, 100)}}));
  }
  float RingScale() const { return ring->transform().localScale().x; }
  float CrossY() const { return cross->transform().localPosition().y; }

  // A frame lasts 1/16 second, which floating point holds exactly: "Hit" takes 8 frames and "Miss"
  // 4.
  testing::TestWorld world{1.0 / 16};
  GameObject* root = nullptr;
  CanvasGroup* group = nullptr;
  GameObject* ring = nullptr;
  GameObject* cross = nullptr;
  Animation* animation = nullptr;
};

TEST_F(AnimationTest, ANamedStatePlaysFromItsStartAndStopsAtItsEnd) {
  ASSERT_TRUE(animation->Play("Hit"));
  world.Step();  // sampled where it starts, in the frame it was played
  EXPECT_FLOAT_EQ(RingScale(), 1.0f);
  EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
  // Four frames are 0.25 s, half of the clip: the scale is 1 + 0.5 and the alpha 1 - 0.5.
  world.StepFrames(4);
  EXPECT_FLOAT_EQ(RingScale(), 1.5f);
  EXPECT_FLOAT_EQ(group->alpha(), 0.5f);
  EXPECT_TRUE(animation->IsPlaying("Hit"));
  world.StepFrames(4);
  EXPECT_FLOAT_EQ(RingScale(), 2.0f) << "the last frame shows the clip's end";
  EXPECT_FALSE(animation->IsPlaying("Hit"));
  world.StepFrames(4);
  EXPECT_FLOAT_EQ(RingScale(), 2.0f) << "stopped, it stays at the end";
  EXPECT_FLOAT_EQ(CrossY(), 0.0f) << "the other state never ran";
}

TEST_F(AnimationTest, PlayingAnotherStateStopsTheFirstAndAnUnknownNameIsRefused) {
  animation->Play("Hit");
  // The first of the three frames samples time 0, so the third shows 2/16 = 0.125 s. That is a
  // quarter of "Hit", scale 1.25, and half of "Miss" further down, height 50.
  world.StepFrames(3);
  ASSERT_TRUE(animation->Play("Miss"));
  world.StepFrames(3);
  EXPECT_FALSE(animation->IsPlaying("Hit"));
  EXPECT_FLOAT_EQ(RingScale(), 1.25f) << "the hit stays where it was stopped";
  EXPECT_FLOAT_EQ(CrossY(), 50.0f);
  // A refused name changes nothing: the state already playing goes on.
  EXPECT_FALSE(animation->Play("Flash"));
  EXPECT_TRUE(world.log().Contains(LogLevel::Error, "Animation on `preview` has no state `Flash`"));
  EXPECT_TRUE(animation->IsPlaying("Miss"));
}

TEST_F(AnimationTest, AStateEnabledAtSpeedZeroIsScrubbedByItsNormalisedTime) {
  // Every state enabled and standing still; the last one is the one moved.
  for (auto& state : animation->states()) {
    state->SetEnabled(true);
    state->SetSpeed(0);
  }
  // States keep the order in which their clips were added, so the last is "Miss", which moves the
  // cross.
  AnimationState* scrubbed = animation->states().back().get();
  struct Case {
    float progress;
    float crossY;
  };
  // The times jump forwards and back, so each result must follow from the set time and not from
  // the one before.
  const Case cases[] = {{0.5f, 50}, {0, 0}, {1, 100}, {0.25f, 25}};
  for (const Case& c : cases) {
    scrubbed->SetNormalizedTime(c.progress);
    world.StepFrames(3);
    EXPECT_FLOAT_EQ(CrossY(), c.crossY) << c.progress;
    EXPECT_FLOAT_EQ(scrubbed->normalizedTime(), c.progress) << "standing still";
  }
  scrubbed->SetNormalizedTime(0.75f);
  // No frame passes between setting the time and the check, so only this call can have moved the
  // cross.
  animation->Sample();
  EXPECT_FLOAT_EQ(CrossY(), 75.0f) << "Sample shows it at once";
  EXPECT_TRUE(animation->IsPlaying("Hit")) << "a state at speed 0 never reaches its end";
}

TEST(AnimationState, TimePastTheEndIsReadByTheWrapMode) {
  struct Case {
    WrapMode wrap;
    float time;
    float wrapped;
  };
  // The clip is 1 second long. Loop keeps the part within the length, also below zero: -0.25
  // becomes 0.75. PingPong repeats every 2 seconds and runs backwards in the second half: 1.25
  // gives 2 - 1.25 = 0.75, and 2.5 gives 0.5.
  const Case cases[] = {
      {WrapMode::Once, 1.5f, 1.0f},     {WrapMode::Once, -0.5f, 0.0f},    {WrapMode::ClampForever, 3.0f, 1.0f},
      {WrapMode::Loop, 2.25f, 0.25f},   {WrapMode::Loop, -0.25f, 0.75f},  {WrapMode::PingPong, 1.25f, 0.75f},
      {WrapMode::PingPong, 2.5f, 0.5f}, {WrapMode::PingPong, 0.5f, 0.5f},
  };
  for (const Case& c : cases) {
    AnimationState state("s", Clip("s", 1.0f, {}, c.wrap));
    state.SetTime(c.time);
    EXPECT_FLOAT_EQ(state.WrappedTime(), c.wrapped) << static_cast<int>(c.wrap) << " at " << c.time;
  }
  // With a length of 0, time divided by length has no meaning, so the normalised time reads 0
  // whatever was set.
  AnimationState empty("e", Clip("e", 0.0f, {}));
  empty.SetNormalizedTime(0.5f);
  EXPECT_EQ(empty.normalizedTime(), 0.0f) << "a clip of no length stands at 0";
}

}  // namespace
}  // namespace engine
