// The after-play presentation's templates, built with the kit: the dot gain display, the display of a
// negative change, the drop reveal with its card and the illustration card's view.
#pragma once

#include "engine/core/game_object.h"

namespace qylvane {

class AfterPlayTemplates {
 public:
  static constexpr const char* kCardKey = "AfterPlay.DropCard";
  static constexpr const char* kIllustrationKey = "AfterPlay.DropIllustration";

  static void BuildDot(engine::GameObject& object);
  static void BuildDotFull(engine::GameObject& object);
  static void BuildReveal(engine::GameObject& object);
  static void BuildCard(engine::GameObject& object);
  static void BuildIllustration(engine::GameObject& object);
  static void Register();
};

}  // namespace qylvane
