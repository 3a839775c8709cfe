// Where the theme colour of the main menu goes: the kept main menu installs its tint (background
// particles, bottom bar, page indicator) here, and the theme atom applies colours through it.
#pragma once

#include <functional>

#include "engine/core/math.h"
#include "engine/core/runtime.h"

namespace qylvane {

struct MainMenuTheme {
  static MainMenuTheme& Current() { return engine::Runtime::Current().Get<MainMenuTheme>(); }

  // Unset while no main menu exists: the colour then goes nowhere.
  std::function<void(engine::Color)> setThemeColor;
};

}  // namespace qylvane
