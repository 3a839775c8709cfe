/*
 * Works out the screen's inset in pixels, converts it to canvas units and applies it to the
 * rectangle once, in Start.
 */
#include "ui/layout/safe_area_helper.h"

#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace qylvane {

namespace {
engine::Input& TheInput() { return engine::Runtime::Current().Get<engine::Input>(); }
}  // namespace

float SafeAreaHelper::Size() {
  const engine::ScreenRect safe = TheInput().SafeArea();
  // With the bottom edge at 0, a 2400 pixel screen and a safe height of 2300 give 100.
  if (safe.y > 0.0f) return safe.y;
  return static_cast<float>(TheInput().Size().height) - safe.height;
}

void SafeAreaHelper::Start() {
  const engine::ScreenSize screen = TheInput().Size();
  const engine::ScreenRect safe = TheInput().SafeArea();
  if (safe.height == static_cast<float>(screen.height)) return;
  float inset = Size();
  // Pixels into the canvas's units.
  if (const auto* canvas = gameObject().GetComponentInParent<engine::Canvas>())
    if (screen.height > 0) inset *= canvas->rectTransform().rect().height / static_cast<float>(screen.height);
  engine::RectTransform& rect = engine::RectTransform::Of(gameObject());
  engine::Vector2 at = rect.anchoredPosition();
  if (!shrink) {
    at.y -= inset;
    rect.SetAnchoredPosition(at);
    return;
  }
  // Shortening happens around the pivot, so this shift keeps the bottom edge in place and the top
  // comes down by the whole inset. Inset 100 with pivot 0.5 moves it by 50.
  at.y -= inset * rect.pivot().y;
  rect.SetAnchoredPosition(at);
  engine::Vector2 delta = rect.sizeDelta();
  delta.y -= inset;
  rect.SetSizeDelta(delta);
}

}  // namespace qylvane
