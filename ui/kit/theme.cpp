/*
 * Hands out one shared theme, built at compile time from the defaults.
 */
#include "ui/kit/theme.h"

namespace qylvane::kit {

const Theme& Theme::Game() {
  static constexpr Theme kGame{};
  return kGame;
}

}  // namespace qylvane::kit
