// The player bar's template ("PlayerBar"), built with the layout builder: its own screen canvas, so
// that the main menu places it with one Instantiate; the bar across the top of the reference screen,
// and the layer it opens above the menu with the own card, the card holder button and a close button;
// a screen above the bar may add its parts to that layer.
#pragma once

#include <functional>

#include "engine/core/game_object.h"

namespace qylvane {

class PlayerBarControl;

class PlayerBarTemplate {
 public:
  // What a screen above the bar builds onto the card layer (the exchange), after the bar's own parts.
  using CardLayerExtra = std::function<void(engine::GameObject& cardLayer, PlayerBarControl& bar)>;

  static constexpr const char* kKey = "PlayerBar";
  static constexpr float kBarHeight = 220;
  // The shown card's scale inside the card target (a 1385 x 2078 card).
  static constexpr float kCardScale = 0.6f;
  // The card target's height: the reference screen's.
  static constexpr float kLayerHeight = 1920;

  static void Register(CardLayerExtra extra = {});
};

}  // namespace qylvane
