// The player bar's template ("PlayerBar"), built with the layout builder: its own screen canvas, so
// that the main menu places it with one Instantiate; the bar across the top of the reference screen,
// and the layer it opens above the menu with the own card, the card holder button and a close button.
#pragma once

namespace qylvane {

class PlayerBarTemplate {
 public:
  static constexpr const char* kKey = "PlayerBar";
  static constexpr float kBarHeight = 220;
  // The shown card's scale inside the card target (a 1385 x 2078 card).
  static constexpr float kCardScale = 0.6f;

  static void Register();
};

}  // namespace qylvane
