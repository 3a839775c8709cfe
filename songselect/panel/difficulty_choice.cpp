/*
 * Chooses the difficulty slot for a song from the class name and index last selected, and
 * recognises a run of quick taps. Choose proposes an index, and Select records the one taken for
 * the next Choose.
 */
#include "songselect/panel/difficulty_choice.h"

#include <algorithm>

namespace qylvane {

int DifficultyChoice::Choose(const std::vector<std::string>& slots, bool harder) {
  if (!tempClassName.empty()) lastClassName = tempClassName;
  const int count = static_cast<int>(slots.size());
  int index = -1;
  if (!lastClassName.empty()) {
    for (int i = count - 1; i >= 0 && index < 0; --i) {
      if (slots[static_cast<size_t>(i)] == lastClassName) index = i;
    }
  }
  // Without a name match the nearest filled slot at or below the last index wins, then the first
  // above it: last index 3 with slots 0 and 1 filled gives 1.
  if (index < 0 && lastSelectedIndex >= 0) {
    for (int i = std::min(lastSelectedIndex, count - 1); i >= 0 && index < 0; --i) {
      if (!slots[static_cast<size_t>(i)].empty()) index = i;
    }
  }
  if (index < 0) {
    for (int i = std::max(lastSelectedIndex + 1, 0); i < count && index < 0; ++i) {
      if (!slots[static_cast<size_t>(i)].empty()) index = i;
    }
  }
  if (index < 0 || index >= count) index = 0;
  if (!harder) index = std::min(index, 1);
  return index;
}

bool DifficultyChoice::Select(const std::vector<std::string>& slots, int index, bool isAutoSet) {
  if (index < 0 || static_cast<size_t>(index) >= slots.size()) return false;
  const std::string& name = slots[static_cast<size_t>(index)];
  if (lastClassName == name && tempClassName.empty()) return false;
  // An automatic pick keeps the name it replaced, and the next Choose puts it back: A replaced by
  // B returns to A.
  tempClassName = (isAutoSet || tempClassName == name) ? lastClassName : std::string();
  lastSelectedIndex = index;
  lastClassName = name;
  return true;
}

// True on exactly the kTaps-th tap; a pause beyond kMaxGapSeconds starts the count over.
bool HarderUnlockGesture::Tap(double now) {
  if (lastClick_ < now - kMaxGapSeconds) combo_ = 0;
  lastClick_ = now;
  ++combo_;
  return combo_ == kTaps;
}

}  // namespace qylvane
