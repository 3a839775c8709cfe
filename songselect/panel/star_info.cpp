/*
 * Sets one star's looks: its two colours, the alpha of its canvas group and its scale. Show and
 * Hide act at once, while Into and Wave start routines that move a little each frame. Upgrade only
 * recolours the star and makes it opaque, so a motion of its scale goes on undisturbed.
 */
#include "songselect/panel/star_info.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"

namespace qylvane {

void StarInfo::Colour(bool isPerfect) {
  golden_ = isPerfect;
  if (border) border->SetColor(isPerfect ? perfectBorderColor : normalBorderColor);
  if (center) center->SetColor(isPerfect ? perfectCenterColor : normalCenterColor);
}

void StarInfo::Show(bool isPerfect) {
  Colour(isPerfect);
  if (canvasGroup) canvasGroup->SetAlpha(1);
  engine::RectTransform::Of(gameObject()).SetLocalScale({1, 1, 1});
}

void StarInfo::Hide() {
  // An Into still running would set the alpha again on its next frame.
  StopAllRoutines();
  if (canvasGroup) canvasGroup->SetAlpha(0);
}

void StarInfo::Into() {
  Colour(false);
  StartRoutine(IntoRoutine(), "Into");
}

void StarInfo::Wave() { StartRoutine(WaveRoutine(), "Wave"); }

void StarInfo::Upgrade() {
  Colour(true);
  if (canvasGroup) canvasGroup->SetAlpha(1);
}

engine::Routine StarInfo::IntoRoutine() {
  engine::RectTransform& rect = engine::RectTransform::Of(gameObject());
  for (float t = 0; t < kIntoSeconds;) {
    const float k = t / kIntoSeconds;
    if (canvasGroup) canvasGroup->SetAlpha(k);
    // Shrinks from 1.6 to 1: halfway, k is 0.5 and the scale 1.3.
    const float scale = 1.6f - 0.6f * k;
    rect.SetLocalScale({scale, scale, 1});
    co_await engine::NextFrame();
    t += static_cast<float>(engine::Time::Current().deltaTime());
  }
  if (canvasGroup) canvasGroup->SetAlpha(1);
  rect.SetLocalScale({1, 1, 1});
}

engine::Routine StarInfo::WaveRoutine() {
  engine::RectTransform& rect = engine::RectTransform::Of(gameObject());
  for (float t = 0; t < kWaveSeconds;) {
    // Half a sine wave: 1 at both ends, 1.25 in the middle at 0.15 seconds.
    const float scale = 1.0f + 0.25f * std::sin(3.14159265f * std::clamp(t / kWaveSeconds, 0.0f, 1.0f));
    rect.SetLocalScale({scale, scale, 1});
    co_await engine::NextFrame();
    t += static_cast<float>(engine::Time::Current().deltaTime());
  }
  rect.SetLocalScale({1, 1, 1});
}

}  // namespace qylvane
