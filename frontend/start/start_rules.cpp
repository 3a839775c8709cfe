/*
 * Decides the start screen's download step and its bar changes without keeping any state: the
 * caller passes in the current values and applies what comes back. Out-of-range progress is
 * clamped before it becomes text, while the fill easing takes its inputs as they are.
 */
#include "frontend/start/start_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/text/number_format.h"
#include "engine/text/rounding.h"

namespace qylvane {

PredownloadPlan PredownloadRule::Decide(int64_t size1, int64_t size2, bool isRetry) {
  PredownloadPlan plan;
  plan.total = size1 + size2;
  if (plan.total <= 0) return plan;
  plan.trackingText = KibibytesText(plan.total);
  // 524287 bytes download at once with size1 and size2 left at 0, so both shares are 0; 524288
  // bytes go on to the retry check.
  if (plan.total < kPromptBytes) {
    plan.step = PredownloadPlan::Step::Download;
    return plan;
  }
  plan.size1 = size1;
  plan.size2 = size2;
  if (isRetry) {
    plan.step = PredownloadPlan::Step::Download;
    return plan;
  }
  plan.step = PredownloadPlan::Step::Prompt;
  plan.sizeText = MegabytesText(plan.total);
  return plan;
}

std::string PredownloadRule::MegabytesText(int64_t bytes) {
  constexpr int64_t kMiB = 1024 * 1024;
  const bool negative = bytes < 0;
  // Hundredths of a MiB: bytes * 100 / 2^20, the remainder deciding the rounding. Split first so that
  // the product cannot overflow.
  const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(bytes) : static_cast<uint64_t>(bytes);
  const uint64_t whole = magnitude / kMiB;
  const uint64_t rest = magnitude % kMiB;
  uint64_t hundredths = whole * 100 + rest * 100 / kMiB;
  const uint64_t remainder = rest * 100 % kMiB;
  // Exact ties go to the even hundredth: 131072 bytes give 12 with remainder 524288 and stay
  // "0.12MB", while 393216 bytes give 37 with the same remainder and become "0.38MB".
  if (remainder * 2 > static_cast<uint64_t>(kMiB) ||
      (remainder * 2 == static_cast<uint64_t>(kMiB) && hundredths % 2 == 1))
    ++hundredths;
  char text[48];
  // The sign is dropped when a small negative size rounds to zero, so "-0.00MB" cannot appear.
  std::snprintf(text, sizeof text, "%s%llu.%02lluMB", negative && hundredths ? "-" : "",
                static_cast<unsigned long long>(hundredths / 100), static_cast<unsigned long long>(hundredths % 100));
  return text;
}

std::string PredownloadRule::KibibytesText(int64_t bytes) {
  // Rounded down, also below zero.
  const int64_t kib = bytes >= 0 ? bytes / 1024 : -((-bytes + 1023) / 1024);
  return engine::NumberFormat::FormatInt(kib);
}

NowBarRules::Change NowBarRules::SetState(int current, int requested) {
  if (current >= requested) return {false, current, false};
  if (requested == kFinal && current != kDownloading) return {true, kFinal, false};
  return {true, requested, true};
}

float NowBarRules::ClampProgress(float p) {
  // NaN compares false with both bounds, so clamp alone would not bring it into range.
  if (std::isnan(p)) return 0;
  return std::clamp(p, 0.0f, 1.0f);
}

std::string NowBarRules::PercentText(float p) {
  const double percent = engine::RoundHalfToEven(static_cast<double>(ClampProgress(p)) * 100.0, 2);
  return engine::NumberFormat::FormatFixed(percent, 2) + "%";
}

float NowBarRules::FillStep(float now, float target, float dt) {
  if (now == target) return now;
  if (target == 1.0f) return target;
  if (std::fabs(target - now) < 0.0001f) return target;
  // The cap is reached from dt = 0.015 on. With dt = 0.01, k is 0.1, and a fill at 0 with target
  // 0.5 moves to 0.05.
  const float k = std::clamp(std::min(10.0f * dt, 0.15f), 0.0f, 1.0f);
  return now + (target - now) * k;
}

}  // namespace qylvane
