// The mods panel's rules without a scene: the collapsed slots of the six buttons and the panel's
// collapsed size, the nine-second expand timer, and the half-second re-arm while a purchase
// confirmation is open.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include "engine/core/math.h"

namespace qylvane {

class ModPanelRules {
 public:
  static constexpr float kSlot = 96;
  static constexpr float kExpandSeconds = 9;
  static constexpr float kRearmSeconds = 0.5f;

  struct Arrangement {
    std::vector<float> positions;
    int count = 0;
  };
  // Active buttons (state != 0) take the slots 0, 1, 2...; inactive ones before the first take 0,
  // those between two active ones share the gap evenly, those after the last take its slot.
  static Arrangement ArrangeButtons(std::span<const int> states);
  // (k x 96 - 12) x 84 with k active mods; 158.6 x 62.4 without.
  static engine::Vector2 CollapsedSize(int count);

  // The panel's expand time left; > 0 is expanded.
  class ExpandTimer {
   public:
    // Re-arms; true when the panel was collapsed and expands now.
    bool Expand();
    // A frame; true when the panel collapses in it.
    bool Tick(float deltaTime);
    // Collapses now; false when it was not expanded.
    bool Collapse();
    bool Expanded() const { return timeout_ > 0; }
    float timeout() const { return timeout_; }

   private:
    float timeout_ = 0;
  };

  // One button's confirmation: while it is open the panel is re-armed every half second.
  class ConfirmRearm {
   public:
    void Open() {
      open_ = true;
      time_ = kRearmSeconds;
    }
    void Close() { open_ = false; }
    // The button collapsed with the panel: nothing further re-arms.
    void Stop() {
      open_ = false;
      time_ = 0;
    }
    // A frame; true when the panel is to be re-armed now.
    bool Tick(float deltaTime);
    bool open() const { return open_; }

   private:
    bool open_ = false;
    float time_ = 0;
  };
};

}  // namespace qylvane
