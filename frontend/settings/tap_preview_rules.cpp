/*
 * The windows are half-open, so a time of exactly h + 0.14 is already Late.
 */
#include "frontend/settings/tap_preview_rules.h"

namespace qylvane {

TapPreviewRules::Window TapPreviewRules::WindowAt(float a, float h) {
  if (a < h - 0.2f) return Window::Before;
  if (a < h - 0.14f) return Window::Early;
  if (a < h + 0.14f) return Window::Hit;
  return Window::Late;
}

}  // namespace qylvane
