// The challenge screen built in code for the 1080 x 1920 reference screen and registered as the scene
// "Challenge": the back button, the title and the row of cards in a block that the content scaler
// shrinks on wide screens, the newcomers' final hint under the row, the cut-in on a root of its own
// and the items-received panel. The card is a template of its own: the short title over its mark, the
// level's name, and the details that unfold (description, three condition lines with done marks, the
// dot drop and the play button), with the CLEAR mark of the clear animation.
#pragma once

#include "engine/core/game_object.h"

namespace qylvane {

class ChallengeTemplate {
 public:
  static constexpr const char* kCardKey = "Challenge.LevelItem";
  static constexpr const char* kCutInRoot = "Challenge.CutIn";
  static constexpr int kConditionLines = 3;
  static constexpr float kCardWidth = 620;
  static constexpr float kCardHeight = 1160;

  static void Build(engine::GameObject& object);
  static void BuildCard(engine::GameObject& object);
  // Registers the card template and the scene (again: replaces them).
  static void Register();
};

}  // namespace qylvane
