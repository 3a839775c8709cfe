/*
 * Converts speed, volume and offset between their settings values and the sliders' integers, and
 * formats them for display.
 */
#include "frontend/settings/settings_mapping.h"

#include <cstdio>

#include "engine/text/rounding.h"

namespace qylvane {

int32_t SettingsMapping::SpeedValue(float speed) {
  // Speed 5.5 becomes 45. Working in double and rounding keeps a float such as 2.3 from landing
  // one step low.
  return engine::RoundHalfToEvenToInt(static_cast<double>(speed) * 10.0 - 10.0);
}

float SettingsMapping::SpeedOf(int32_t value) { return static_cast<float>(value) / 10.0f + 1.0f; }

std::string SettingsMapping::SpeedText(float speed) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(speed));
  return text;
}

int32_t SettingsMapping::VolumeValue(float volume) {
  return engine::RoundHalfToEvenToInt(static_cast<double>(volume) * 100.0);
}

std::string SettingsMapping::VolumeTextCollapsed(int32_t value) { return std::to_string(value) + "%"; }

std::string SettingsMapping::VolumeText(int32_t value) { return std::to_string(value) + "<size=30>%</size>"; }

int32_t SettingsMapping::OffsetValue(float offset) {
  // The shift keeps the slider's range non-negative: -12 ms becomes 488.
  return engine::RoundHalfToEvenToInt(static_cast<double>(offset) + kOffsetZero);
}

std::string SettingsMapping::OffsetTextCollapsed(int32_t offset) {
  if (offset > 0) return "+" + std::to_string(offset);
  return std::to_string(offset);
}

std::string SettingsMapping::SignedText(int32_t value, int signSize) {
  const std::string size = "<size=" + std::to_string(signSize) + ">";
  if (value > 0) return size + "+</size>" + std::to_string(value);
  // The sign is drawn separately, so the digits need the magnitude; widening to 64 bits first lets
  // even the lowest int32_t be negated.
  if (value < 0) return size + "-</size>" + std::to_string(-static_cast<int64_t>(value));
  return "0";
}

}  // namespace qylvane
