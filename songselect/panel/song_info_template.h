// The song panel's templates, built with the kit: the panel itself ("SongInfo", a holder that fills its
// parent: a backdrop and the panel over the song grid), one star of its star row, the series poster
// popup and the last game record.
#pragma once

#include "engine/core/game_object.h"

namespace qylvane {

class SongInfoTemplate {
 public:
  static constexpr const char* kKey = "SongInfo";
  static constexpr const char* kStarKey = "SongInfo.Star";
  static constexpr int kTabs = 4;

  static void BuildPanel(engine::GameObject& object);
  static void BuildStar(engine::GameObject& object);
  static void BuildPoster(engine::GameObject& object);
  static void BuildMoreInformation(engine::GameObject& object);
  static void Register();
};

}  // namespace qylvane
