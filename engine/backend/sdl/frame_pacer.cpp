/*
 * Answers each present with the next frame's deadline, or none while presenting sets the pace;
 * once a run of fast presents ends that trust, it does not return.
 */
#include "engine/backend/sdl/frame_pacer.h"

#include "engine/core/log.h"

namespace engine::sdl {

std::optional<double> FramePacer::AfterPresent(double now, double displayInterval, double targetInterval) {
  if (presentWaits_ && lastPresent_ && displayInterval > 0.0) {
    // At a 16 ms display interval, 7 ms extends the run and 8 ms resets it.
    fastPresents_ = now - *lastPresent_ < displayInterval * 0.5 ? fastPresents_ + 1 : 0;
    if (fastPresents_ >= kFastPresents) {
      presentWaits_ = false;
      Log::Warning("Presenting does not wait for the display; frames are paced by the clock");
    }
  }
  lastPresent_ = now;
  if (presentWaits_ && targetInterval <= 0.0) return std::nullopt;
  const double interval = targetInterval > 0.0 ? targetInterval : displayInterval;
  if (!(interval > 0.0)) return std::nullopt;
  // Small delays keep the old schedule, so they do not add up.
  if (!nextFrameAt_ || now > *nextFrameAt_ + interval) nextFrameAt_ = now;
  *nextFrameAt_ += interval;
  return nextFrameAt_;
}

}  // namespace engine::sdl
