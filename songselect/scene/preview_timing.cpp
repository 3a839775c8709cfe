/*
 * Replaces a missing preview duration and formats a clip's length as text.
 */
#include "songselect/scene/preview_timing.h"

#include <cmath>
#include <cstdio>

namespace qylvane {

float PreviewTiming::OverTime(float previewOverTime) {
  return previewOverTime < 0.000001f ? kDefaultOverTime : previewOverTime;
}

std::string PreviewTiming::TimeString(float clipLength) {
  // Written as a negation so that NaN also gives the empty string.
  if (!(clipLength > 0)) return {};
  const long seconds = static_cast<long>(std::floor(clipLength));
  char text[32];
  std::snprintf(text, sizeof text, "%02ld:%02ld", seconds / 60, seconds % 60);
  return text;
}

}  // namespace qylvane
