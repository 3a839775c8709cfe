// The background particles: the front layer turns with the page, the two behind follow by a share of
// the frame time, and the layers share one colour.
#include "menu/particles/background_particle_control.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/app/game_manager.h"
#include "engine/testing/test_world.h"

namespace qylvane::menu {
namespace {

// The expected values fit three times the frame time, capped at 1: 3/60 is 0.05, 3/30 is 0.1, and
// a frame of a whole second would give 3 but yields 1.
TEST(BackgroundParticles, TheFollowFactorIsFivePercentAFrameAtSixtyFramesASecond) {
  EXPECT_FLOAT_EQ(BackgroundParticleControl::FollowFactor(1.0f / 60), 0.05f);
  EXPECT_FLOAT_EQ(BackgroundParticleControl::FollowFactor(1.0f / 30), 0.1f) << "a frame twice as long doubles it";
  EXPECT_FLOAT_EQ(BackgroundParticleControl::FollowFactor(0), 0);
  EXPECT_FLOAT_EQ(BackgroundParticleControl::FollowFactor(1), 1) << "never beyond the layer in front";
}

// A control with its layers as child objects, built afresh for each test that needs one. The world
// is declared first, so it exists before the constructor body creates objects in it.
struct Field {
  engine::testing::TestWorld world;
  BackgroundParticleControl* control = nullptr;
  Field() {
    engine::GameObject& object = world.Create("BackgroundParticle");
    control = &object.AddComponent<BackgroundParticleControl>();
    control->particleMoveSpeed = 30;
    control->particleMaterial = std::make_shared<engine::Material>();
    for (int layer = 0; layer < BackgroundParticleControl::kLayers; ++layer) {
      auto& system = world.Create("Layer", &object).AddComponent<engine::ParticleSystem>();
      // The layers and the control hold the same material, which is how one colour change can show
      // in all of them.
      system.SetSharedMaterial(control->particleMaterial);
      control->particleSystems[layer] = &system;
    }
  }
};

TEST(BackgroundParticles, TheBackLayersFollowTheFrontByTheFactor) {
  Field f;
  f.world.Step(1.0 / 60);
  const float k = BackgroundParticleControl::FollowFactor(GameManager::DeltaTime());
  // With a factor of zero the back layers would stay at 0 and the products below would match
  // without any following.
  ASSERT_GT(k, 0) << "the game clock runs";
  // The front layer goes straight to 2 x 30 = 60. With a factor of 0.05, layer 1 would move from 0
  // to 3 and layer 0 from 0 to 0.15, so the layers must be updated from front to back.
  f.control->SetPos(2);
  EXPECT_FLOAT_EQ(f.control->Rotation(2), 60);
  EXPECT_FLOAT_EQ(f.control->Rotation(1), 60 * k);
  EXPECT_FLOAT_EQ(f.control->Rotation(0), 60 * k * k) << "layer 0 follows layer 1 as just moved";
  EXPECT_FLOAT_EQ(f.control->particleSystems[1]->turnAboutUp, 60 * k);
  f.control->SetPosImmediately(-1);
  for (int layer = 0; layer < 3; ++layer) EXPECT_FLOAT_EQ(f.control->Rotation(layer), -30) << layer;
}

TEST(BackgroundParticles, SettingTheColourChangesEveryLayerAtOnce) {
  Field f;
  f.control->SetColor({0.2f, 0.4f, 0.8f, 1});
  for (const auto& system : f.control->particleSystems) {
    const engine::Color c = system->materialColor();
    EXPECT_FLOAT_EQ(c.b, 0.8f);
    EXPECT_FLOAT_EQ(c.r, 0.2f);
  }
  EXPECT_FLOAT_EQ(f.control->Color().g, 0.4f);
}

}  // namespace
}  // namespace qylvane::menu
