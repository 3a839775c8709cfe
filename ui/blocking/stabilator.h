// Debounces a raw on/off state: the debounced state changes only after `frameCount` consecutive ticks
// of the opposite raw value (counted from the far end), so the loading animation neither flickers on
// nor off for a single frame.
#pragma once

#include <cstdint>
#include <functional>

namespace qylvane {

class Stabilator {
 public:
  using Callback = std::function<void()>;

  // Reads the getter once: a true raw state starts on, with no callback. Counts below 2 become 1.
  Stabilator(std::function<bool()> statusGetter, int32_t frameCount);

  void Tick();

  bool IsOn() const { return isOn_; }
  int32_t frameCount() const { return frameCount_; }

  void SetOnTurnOn(Callback callback) { onTurnOn_ = std::move(callback); }
  void SetOnTurnOff(Callback callback) { onTurnOff_ = std::move(callback); }

 private:
  bool isOn_ = false;
  Callback onTurnOn_;
  Callback onTurnOff_;
  int32_t frameCount_;
  std::function<bool()> statusGetter_;
  int32_t indexer_ = 0;
};

}  // namespace qylvane
