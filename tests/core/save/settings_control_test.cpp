/*
 * Checks the settings against a real preferences file: what loads when nothing is stored, what the
 * setters write, and how an old offset becomes a new one. Values enter through the setters or
 * straight into the store under their keys, and LoadSettings() reads them back. Restart() comes
 * between where a value has to come from the file and not from memory.
 */
#include "core/save/settings_control.h"

#include <gtest/gtest.h>

#include <limits>

#include "core/save/save_management.h"
#include "tests/core/save/store_fixture.h"

namespace qylvane {
namespace {

class SettingsControlTest : public testing::StoreFixture {
 protected:
  // Asked for anew on each call: Restart() destroys the runtime, so a reference held across it
  // could dangle.
  SaveManagement& Store() { return SaveManagement::Current(); }
  SettingsControl& Settings() { return SettingsControl::Current(); }
};

TEST_F(SettingsControlTest, AFreshInstallLoadsTheDefaults) {
  Settings().LoadSettings();
  EXPECT_EQ(Settings().Speed(), 3.5f);
  // Speeds 1 to 10 map linearly to 6 to 13: 6 + 2.5 * 7 / 9 = 7.9444.
  EXPECT_NEAR(Settings().MappedSpeed(), 7.9444444f, 1e-5f);
  EXPECT_EQ(Settings().HitFXVolume(), 1.0f);
  EXPECT_EQ(Settings().OffsetInMillisecond(), 0.0f);
  // Loading must not write this key, since a stored new offset hides the old one.
  EXPECT_FALSE(Store().HasKey("settings.newOffset"));
}

TEST_F(SettingsControlTest, MappedSpeedRunsFromSixToThirteen) {
  Settings().SetSpeed(1.0f);
  EXPECT_FLOAT_EQ(Settings().MappedSpeed(), 6.0f);
  Settings().SetSpeed(10.0f);
  EXPECT_FLOAT_EQ(Settings().MappedSpeed(), 13.0f);
}

TEST_F(SettingsControlTest, EverySetterSavesAtOnceAndTheNextRunLoadsIt) {
  Settings().SetSpeed(6.5f);
  Settings().SetHitFXVolume(0.25f);
  Settings().SetOffsetInMillisecond(-42.0f);
  Restart();
  Settings().LoadSettings();
  EXPECT_EQ(Settings().Speed(), 6.5f);
  EXPECT_EQ(Settings().HitFXVolume(), 0.25f);
  EXPECT_EQ(Settings().OffsetInMillisecond(), -42.0f);
}

TEST_F(SettingsControlTest, SettingAnUnchangedValueStillWritesTheStore) {
  Settings().LoadSettings();
  Settings().SetHitFXVolume(1.0f);
  Settings().SetSpeed(3.5f);
  Settings().SetOffsetInMillisecond(0.0f);
  EXPECT_TRUE(Store().HasKey("settings.hitFXVolume"));
  EXPECT_TRUE(Store().HasKey("settings.speed"));
  EXPECT_TRUE(Store().HasKey("settings.newOffset"));
}

// Rounding comes before mapping: 120.5 becomes 120 and gives 140, 121.5 becomes 122 and gives 144.
// 1e30 does not fit an int32_t and ends at its maximum.
TEST_F(SettingsControlTest, AnOldOffsetIsRoundedHalfToEvenMappedAndNotSaved) {
  struct Case {
    float old;
    float loaded;
  };
  const std::vector<Case> cases = {
      {0.0f, 0.0f},       {100.0f, 100.0f},
      {120.5f, 140.0f},   {121.5f, 144.0f},
      {-160.0f, -250.0f}, {150.0f, 200.0f},
      {151.0f, 205.0f},   {-100.5f, -100.0f},
      {-150.0f, -200.0f}, {1e30f, static_cast<float>(std::numeric_limits<int32_t>::max())}};
  for (const auto& c : cases) {
    Store().DeleteKey("settings.newOffset");
    Store().SaveFloat("settings.offset", c.old);
    Settings().LoadSettings();
    EXPECT_EQ(Settings().OffsetInMillisecond(), c.loaded) << c.old;
    EXPECT_FALSE(Store().HasKey("settings.newOffset")) << c.old;
  }
}

TEST_F(SettingsControlTest, TheNewOffsetWinsOverTheOldOne) {
  Store().SaveFloat("settings.offset", 160.0f);
  Store().SaveFloat("settings.newOffset", 12.5f);
  Settings().LoadSettings();
  EXPECT_EQ(Settings().OffsetInMillisecond(), 12.5f);
}

// Up to 100 the value is unchanged, from there to 150 each step adds 2, and beyond that 5: 200
// gives 200 + 50 * 5 = 450. Negative input mirrors this, and the int32_t limits saturate.
TEST(OffsetMapperTest, TheMigrationTableIsContinuousAtTheBends) {
  const std::vector<std::pair<int32_t, int32_t>> table = {
      {0, 0},
      {50, 50},
      {100, 100},
      {101, 102},
      {120, 140},
      {150, 200},
      {151, 205},
      {200, 450},
      {-100, -100},
      {-101, -102},
      {-120, -140},
      {-150, -200},
      {-151, -205},
      {-160, -250},
      {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max()},
      {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min()},
  };
  for (const auto& [in, out] : table) EXPECT_EQ(SettingsControl::OffsetMapper(in), out) << in;
}

}  // namespace
}  // namespace qylvane
