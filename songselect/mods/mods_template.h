// The mods panel and the badge row, built with the screen kit: the panel (ModsControl) is a strip of
// six 84-unit buttons in 96-unit slots over a plate, hidden until the player may use mods, with its
// expand and collapse tween sets; the badge row (ModInfoControl) is a line of small plates. Register()
// adds both templates; the song selection places the panel, a level or a result the row.
#pragma once

#include "engine/core/game_object.h"

namespace qylvane {

class ModsTemplate {
 public:
  static constexpr const char* kPanelKey = "ModsPanel";
  static constexpr const char* kBadgesKey = "ModBadges";
  static constexpr const char* kExpandSound = "se.tap.wav";

  static void Register();
  static void BuildPanel(engine::GameObject& root);
  static void BuildBadges(engine::GameObject& root);
};

}  // namespace qylvane
