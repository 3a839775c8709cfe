// Which difficulty slot the song panel opens on, and the class it remembers across songs: the class the
// player chose last, a temporary memory of it while a song lacks it (the panel falls back to the
// nearest lower slot and returns to the class on the next song that has it), the stored index, and the
// cap at the second slot while the harder difficulties are closed. A slot is named by its class name
// ("EZ", "HD", "IN", "AT"); an empty name is a slot without a chart.
#pragma once

#include <string>
#include <vector>

namespace qylvane {

class DifficultyChoice {
 public:
  static constexpr const char* kDefaultClassName = "EZ";

  // The class selected last (stored as "lastDifficultyClassName").
  std::string lastClassName = kDefaultClassName;
  // The class chosen by the player, kept while the shown song lacks it; empty when none.
  std::string tempClassName;
  // The slot selected last (stored as "_lastSelectedDifficultyIndex").
  int lastSelectedIndex = 0;

  // The slot to open for a song with these slots; `harder` is whether its harder slots are open.
  // Always a valid slot index, or 0 for a song without slots.
  int Choose(const std::vector<std::string>& slots, bool harder);
  // Selects `index` (an index of `slots`); `isAutoSet` when the panel chose it itself, false for the
  // player's tap. True when the selected class changed, so that the tiles' rings are redrawn.
  bool Select(const std::vector<std::string>& slots, int index, bool isAutoSet);
};

// The gesture that opens the harder difficulties: ten taps on a closed tab, each within 0.3 s of the
// one before; a longer pause starts the count again.
class HarderUnlockGesture {
 public:
  static constexpr int kTaps = 10;
  static constexpr double kMaxGapSeconds = 0.3;

  // A tap on a closed tab at `now` (seconds since the scene loaded); true on the tap that unlocks.
  bool Tap(double now);
  int combo() const { return combo_; }

 private:
  int combo_ = 0;
  double lastClick_ = 0;
};

}  // namespace qylvane
