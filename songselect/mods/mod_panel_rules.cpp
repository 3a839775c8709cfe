/*
 * Works out the collapsed layout and runs two countdowns on the frame time the caller passes in.
 * Callers act on the results: a true return marks one change or one re-arm, not a lasting state.
 */
#include "songselect/mods/mod_panel_rules.h"

namespace qylvane {

ModPanelRules::Arrangement ModPanelRules::ArrangeButtons(std::span<const int> states) {
  Arrangement out;
  out.positions.assign(states.size(), 0.0f);
  // Inactive buttons seen since the last active one, waiting for their gap to be known.
  std::vector<size_t> waiting;
  int slot = -1;
  for (size_t i = 0; i < states.size(); ++i) {
    if (states[i] == 0) {
      waiting.push_back(i);
      continue;
    }
    ++slot;
    if (slot > 0) {
      // States 1, 0, 0, 1 give a step of 1/3 and positions 0, 1/3, 2/3, 1.
      const float step = 1.0f / static_cast<float>(waiting.size() + 1);
      for (size_t j = 0; j < waiting.size(); ++j)
        out.positions[waiting[j]] = static_cast<float>(slot - 1) + step * static_cast<float>(j + 1);
    }
    waiting.clear();
    out.positions[i] = static_cast<float>(slot);
  }
  for (size_t index : waiting) out.positions[index] = static_cast<float>(slot < 0 ? 0 : slot);
  out.count = slot + 1;
  return out;
}

engine::Vector2 ModPanelRules::CollapsedSize(int count) {
  if (count < 1) return {158.6f, 62.4f};
  // The last slot's 12-unit gap is dropped: two mods give 180.
  return {static_cast<float>(count) * kSlot - 12, 84};
}

bool ModPanelRules::ExpandTimer::Expand() {
  const float old = timeout_;
  timeout_ = kExpandSeconds;
  return old <= 0;
}

bool ModPanelRules::ExpandTimer::Tick(float deltaTime) {
  if (timeout_ <= 0) return false;
  bool collapsed = false;
  if (timeout_ <= deltaTime) collapsed = Collapse();
  // After a collapse this leaves the time below 0, which still counts as collapsed.
  timeout_ -= deltaTime;
  return collapsed;
}

bool ModPanelRules::ExpandTimer::Collapse() {
  if (timeout_ <= 0) return false;
  timeout_ = 0;
  return true;
}

bool ModPanelRules::ConfirmRearm::Tick(float deltaTime) {
  if (time_ <= 0) return false;
  time_ -= deltaTime;
  if (time_ > 0) return false;
  // Adding keeps the overshoot: -0.1 becomes 0.4. After Close the running interval still returns
  // true one last time.
  if (open_) time_ += kRearmSeconds;
  return true;
}

}  // namespace qylvane
