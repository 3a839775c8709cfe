// The three play settings that the player tunes and every level reads: note speed, hit-sound volume and
// audio offset. Kept in memory for the process, loaded once at start-up from the settings store and
// written back at every change. A runtime service: `SettingsControl::Current()`.
#pragma once

#include <cstdint>

namespace qylvane {

class SettingsControl {
 public:
  static constexpr float kDefaultSpeed = 3.5f;
  static constexpr float kDefaultHitFXVolume = 1.0f;
  static constexpr float kDefaultOffset = 0.0f;

  static SettingsControl& Current();

  float Speed() const { return speed; }
  float HitFXVolume() const { return hitFXVolume; }
  float OffsetInMillisecond() const { return offset; }
  // Each setter saves at once, also when the value is unchanged.
  void SetSpeed(float value);
  void SetHitFXVolume(float value);
  void SetOffsetInMillisecond(float value);

  // The scroll speed a level uses: settings 1 to 10 give 6 to 13.
  float MappedSpeed() const { return (speed - 1.0f) / 9.0f * 7.0f + 6.0f; }

  // The start-up hook: reads the three settings, migrating an offset of the older scale when the new
  // key is absent (the migrated value is not saved).
  void LoadSettings();

  // Old-scale offset to new-scale offset; continuous at +-100 and +-150. Results beyond the int range
  // (only from a corrupt stored value) are clamped to it.
  static int32_t OffsetMapper(int32_t value);

 private:
  float speed = kDefaultSpeed;
  float hitFXVolume = kDefaultHitFXVolume;
  float offset = kDefaultOffset;
};

}  // namespace qylvane
