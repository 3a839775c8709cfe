// The disc selection's layout on the 1080 x 1920 reference screen, built with the screen kit: the back
// button and title, the carousel across the middle with the turn buttons at its sides, the row of
// short names below it, and the notice shown when there is no disc. Also the templates of one entry
// button (title, counts, ring and two slideshow layers on a card) and of one name of the row.
// Register() adds the three templates and the scene "DiscSelect".
#pragma once

#include "engine/core/game_object.h"

namespace qylvane {

class DiscSelectTemplate {
 public:
  static constexpr const char* kKey = "DiscSelect";
  static constexpr const char* kEntryButtonKey = "DiscEntryButton";
  static constexpr const char* kIndicatorItemKey = "DiscIndicatorItem";
  static constexpr const char* kChangeSound = "se.tap.wav";
  static constexpr const char* kForwardSound = "se.drag.wav";

  static void Register();
  static void Build(engine::GameObject& root);
  static void BuildEntryButton(engine::GameObject& root);
  static void BuildIndicatorItem(engine::GameObject& root);
};

}  // namespace qylvane
