// Which badges a row of mod badges shows for the chosen mods, and the score-scale text: auto play
// alone hides every other badge; No Bad scales the score by 0.8 ("x0.8").
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace qylvane {

struct ModBadges {
  bool row = false;
  bool autoPlay = false;
  bool mirror = false;
  bool noFail = false;
  bool noBad = false;
  // 0 none; 1 to 3 the border level whose badge shows.
  int32_t border = 0;
  bool hideHealthBar = false;
  std::optional<std::string> scaleText;

  static ModBadges Of(bool mirror, bool noFail, bool noBad, int32_t border, bool hideHealthBar, bool autoPlay);
  // Of the chosen mods now.
  static ModBadges Chosen();
};

}  // namespace qylvane
