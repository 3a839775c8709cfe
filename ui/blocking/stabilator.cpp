#include "ui/blocking/stabilator.h"

#include <algorithm>

namespace qylvane {

Stabilator::Stabilator(std::function<bool()> statusGetter, int32_t frameCount)
    : frameCount_(frameCount < 2 ? 1 : frameCount), statusGetter_(std::move(statusGetter)) {
  if (statusGetter_ && statusGetter_()) {
    // The given count, as stored before the clamp to 1: the far end of the counter.
    indexer_ = frameCount;
    isOn_ = true;
  }
}

void Stabilator::Tick() {
  bool raw = statusGetter_ && statusGetter_();
  indexer_ = std::clamp(indexer_ + (raw ? 1 : -1), 0, frameCount_);
  if (isOn_ && indexer_ == 0) {
    isOn_ = false;
    if (Callback run = onTurnOff_) run();
  } else if (!isOn_ && indexer_ == frameCount_) {
    isOn_ = true;
    if (Callback run = onTurnOn_) run();
  }
}

}  // namespace qylvane
