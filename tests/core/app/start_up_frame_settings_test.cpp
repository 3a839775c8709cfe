/*
 * Stores settings in a new test world, runs the start-up steps and checks the frame rate and the
 * settings they load, once with nothing stored for the defaults and once with saved choices.
 */
#include "core/app/start_up_frame_settings.h"

#include <gtest/gtest.h>

#include <optional>

#include "core/save/save_management.h"
#include "core/save/settings_control.h"
#include "core/save/time_compatibility_mode.h"
#include "engine/core/time.h"
#include "engine/testing/test_world.h"

namespace qylvane {
namespace {

TEST(StartUpSteps, SetTheStartFrameRateAndBringTheStoredSettingsIn) {
  struct Stored {
    float speed, hitFXVolume, offset;
    bool timeCompatibility;
  };
  struct Case {
    const char* label;
    std::optional<Stored> stored;  // none: a fresh install
    Stored loaded;
  };
  const Case cases[] = {
      {"fresh install", std::nullopt, {3.5f, 1.0f, 0.0f, false}},
      {"stored choices", Stored{9.0f, 0.25f, -42.0f, true}, {9.0f, 0.25f, -42.0f, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    engine::testing::TestWorld world;
    if (c.stored) {
      // Written before the start-up steps, because those are what bring stored values into
      // SettingsControl and TimeCompatibilityMode.
      SaveManagement& store = SaveManagement::Current();
      store.SaveFloat(SaveManagement::kSettingsSpeed, c.stored->speed);
      store.SaveFloat(SaveManagement::kSettingsHitFXVolume, c.stored->hitFXVolume);
      store.SaveFloat(SaveManagement::kSettingsNewOffset, c.stored->offset);
      store.SaveBool(SaveManagement::kTimeCompatibilityModeEnabled, c.stored->timeCompatibility);
    }
    RunStartUpSteps();
    EXPECT_EQ(world.time().targetFrameRate(), kStartUpTargetFrameRate);
    const SettingsControl& settings = SettingsControl::Current();
    // Exact float comparison holds because the values are passed through unconverted: an offset of
    // -42 stored under kSettingsNewOffset returns as -42 milliseconds.
    EXPECT_EQ(settings.Speed(), c.loaded.speed);
    EXPECT_EQ(settings.HitFXVolume(), c.loaded.hitFXVolume);
    EXPECT_EQ(settings.OffsetInMillisecond(), c.loaded.offset);
    EXPECT_EQ(TimeCompatibilityMode::TimeCompatibilityModeEnabled(), c.loaded.timeCompatibility);
  }
}

}  // namespace
}  // namespace qylvane
