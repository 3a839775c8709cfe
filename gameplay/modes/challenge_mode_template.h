// The template of the challenge-mode controller's object: the controller and its head-up display (the
// level's short title, combo text, life bar, seven dots, the explain banner and the layer of hints) on
// a screen-space canvas shown while the level plays, the challenge pause screen over it, and the hint
// item the hints are shown in. The challenge screen instantiates it before a play.
#pragma once

namespace qylvane {

class ChallengeModeTemplate {
 public:
  static constexpr const char* kKey = "ChallengeMode.Controller";
  static constexpr const char* kHintItemKey = "ChallengeMode.HintItem";

  // Registers both templates with the current runtime; registering again replaces them.
  static void Register();
};

}  // namespace qylvane
