// The mods chosen in the song selection's mods panel (songselect), kept for the process across scene
// switches. The panel loads and stores them per user; the normal-mode rules and the after-play
// processing read them here. Reached through static calls into the current runtime.
#pragma once

#include <cstdint>

namespace qylvane {

class ChosenMods {
 public:
  static bool Mirror() { return Current().mirror; }
  static bool NoFail() { return Current().noFail; }
  static bool NoBad() { return Current().noBad; }
  static bool HideHealthBar() { return Current().hideHealthBar; }
  static bool AutoPlay() { return Current().autoPlay; }
  // 0 = off; 1 to 3 = the completion targets 0.99999, 1.09999, 1.19999.
  static int32_t BorderHealthBar() { return Current().borderHealthBar; }

  static void SetMirror(bool value) { Current().mirror = value; }
  static void SetNoFail(bool value) { Current().noFail = value; }
  static void SetNoBad(bool value) { Current().noBad = value; }
  static void SetHideHealthBar(bool value) { Current().hideHealthBar = value; }
  static void SetAutoPlay(bool value) { Current().autoPlay = value; }
  static void SetBorderHealthBar(int32_t value) { Current().borderHealthBar = value; }

 private:
  struct State {
    bool mirror = false;
    bool noFail = false;
    bool noBad = false;
    bool hideHealthBar = false;
    bool autoPlay = false;
    int32_t borderHealthBar = 0;
  };
  static State& Current();
};

}  // namespace qylvane
