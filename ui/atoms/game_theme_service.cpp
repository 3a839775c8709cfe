/*
 * Blends two colours channel by channel, alpha included, and hands the result to the setter
 * installed in `MainMenuTheme`.
 */
#include "ui/atoms/game_theme_service.h"

#include <algorithm>

#include "ui/atoms/main_menu_theme.h"

namespace qylvane {

void GameThemeService::Apply() const {
  const auto& set = MainMenuTheme::Current().setThemeColor;
  if (!set) return;
  const float t = std::clamp(progress, 0.0f, 1.0f);
  set({startColor.r + (endColor.r - startColor.r) * t, startColor.g + (endColor.g - startColor.g) * t,
       startColor.b + (endColor.b - startColor.b) * t, startColor.a + (endColor.a - startColor.a) * t});
}

void GameThemeService::Send(const std::string&) { Apply(); }

float GameThemeService::SendF(const std::string&, float value) {
  // Stored even while no setter is installed, so a later `Send` can still apply it.
  progress = value;
  Apply();
  return kHandled;
}

}  // namespace qylvane
