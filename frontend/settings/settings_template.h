// The settings scene's layout on the 1080 x 1920 reference screen, built with the screen kit: the panel
// hanging from the top (three step sliders, the back button, the pull handle, a folded one-line view),
// under it the calibration and learned-offset sections side by side and the time-compatibility switch,
// the preview's judge line and note in the lower half, and the round backdrop that shrinks as the
// scene is left. Register() adds the templates and the scene "Settings".
#pragma once

#include "engine/core/game_object.h"

namespace qylvane {

class SettingsTemplate {
 public:
  static constexpr const char* kKey = "Settings";
  static constexpr const char* kBadHitKey = "Settings.BadHit";
  // The beat clips: a song of the pack stands in for a 2 s beat loop (only its clock is read).
  static constexpr const char* kBeatClip = "music.lumen.ogg";
  static constexpr const char* kHitSound = "se.tap.wav";

  static void Register();
  static void Build(engine::GameObject& root);
};

}  // namespace qylvane
