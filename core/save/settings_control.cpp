/*
 * Holds the play settings in memory and writes each change straight through to the settings store.
 * Loading prefers the offset under the new key and otherwise converts the old one with
 * OffsetMapper. A later offset change writes the new key, so the old entry is then no longer
 * consulted.
 */
#include "core/save/settings_control.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "core/save/save_management.h"
#include "engine/core/runtime.h"
#include "engine/text/rounding.h"

namespace qylvane {

SettingsControl& SettingsControl::Current() { return engine::Runtime::Current().Get<SettingsControl>(); }

void SettingsControl::SetSpeed(float value) {
  speed = value;
  SaveManagement::Current().SaveFloat(SaveManagement::kSettingsSpeed, value);
}

void SettingsControl::SetHitFXVolume(float value) {
  hitFXVolume = value;
  SaveManagement::Current().SaveFloat(SaveManagement::kSettingsHitFXVolume, value);
}

void SettingsControl::SetOffsetInMillisecond(float value) {
  offset = value;
  SaveManagement::Current().SaveFloat(SaveManagement::kSettingsNewOffset, value);
}

void SettingsControl::LoadSettings() {
  SaveManagement& store = SaveManagement::Current();
  speed = store.LoadFloat(SaveManagement::kSettingsSpeed, kDefaultSpeed);
  hitFXVolume = store.LoadFloat(SaveManagement::kSettingsHitFXVolume, kDefaultHitFXVolume);
  // Presence is tested, not the value, because a saved offset of 0 equals the default and must
  // still win over the old key.
  if (store.HasKey(SaveManagement::kSettingsNewOffset)) {
    offset = store.LoadFloat(SaveManagement::kSettingsNewOffset, kDefaultOffset);
    return;
  }
  float old = store.LoadFloat(SaveManagement::kSettingsOldOffset, kDefaultOffset);
  offset = static_cast<float>(OffsetMapper(engine::RoundHalfToEvenToInt(old)));
}

int32_t SettingsControl::OffsetMapper(int32_t value) {
  // Wide arithmetic: 5 * v overflows 32 bits for values a corrupt store can hold.
  const int64_t v = value;
  const int64_t a = std::llabs(v);
  int64_t mapped;
  // Slopes of 1, 2 and 5 meet at the joins: 120 gives 140, 150 gives 200 by either outer formula,
  // and -200 gives -450.
  if (a <= 100) {
    mapped = v;
  } else if (a <= 150) {
    mapped = v > 0 ? 2 * a - 100 : -(2 * a - 100);
  } else {
    mapped = v > 0 ? 5 * v - 550 : 5 * v + 550;
  }
  return static_cast<int32_t>(
      std::clamp<int64_t>(mapped, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace qylvane
