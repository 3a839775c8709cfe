// The collections scene ("Collections") built in code for the 1080 x 1920 reference screen: the back
// button and title, the tab buttons, the tab pages under the contents (achievements, bio titles,
// illustrations, layouts, the user shop), the intro and outro fades and the cover that hides the first frames.
// Registered with the scene loader.
#pragma once

#include "engine/core/game_object.h"

namespace qylvane {

class CollectionsTemplate {
 public:
  static constexpr float kTabsTop = 200;
  static constexpr float kContentsTop = 340;

  static void Build(engine::GameObject& root);
  static void Register();
};

}  // namespace qylvane
