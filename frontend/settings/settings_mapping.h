// The settings scene's three value mappings as a plain class: each setting to its slider value and back,
// the fills and the texts. Speed 1 to 10 maps to 0 to 90 in tenths; the hit-sound volume 0 to 2 to 0 to
// 200 in hundredths; the offset -500 to +500 ms to 0 to 1000. Conversions to the slider round to the
// nearest integer with ties to even.
#pragma once

#include <cstdint>
#include <string>

namespace qylvane {

class SettingsMapping {
 public:
  static constexpr int32_t kOffsetZero = 500;

  static int32_t SpeedValue(float speed);
  static float SpeedOf(int32_t value);
  static float SpeedFill(int32_t value) { return static_cast<float>(value) / 90.0f; }
  // "F1": one decimal.
  static std::string SpeedText(float speed);

  static int32_t VolumeValue(float volume);
  static float VolumeOf(int32_t value) { return static_cast<float>(value) / 100.0f; }
  static float VolumeFill(int32_t value) { return static_cast<float>(value) / 100.0f; }
  static float VolumeFill2(int32_t value) { return static_cast<float>(value) / 100.0f - 1.0f; }
  static std::string VolumeTextCollapsed(int32_t value);
  static std::string VolumeText(int32_t value);

  static int32_t OffsetValue(float offset);
  static float OffsetOf(int32_t value) { return static_cast<float>(value - kOffsetZero); }
  // "+12", "-12", "0".
  static std::string OffsetTextCollapsed(int32_t offset);
  // The rich text of a signed millisecond value with its sign at `signSize`: "<size=36>+</size>12", "0".
  static std::string SignedText(int32_t value, int signSize = 36);
};

}  // namespace qylvane
