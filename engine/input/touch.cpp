/*
 * Gives each touch phase its lower-case word, which ParseTouchPhase also matches against, and "?"
 * outside the enum.
 */
#include "engine/input/touch.h"

namespace engine {

const char* ToString(TouchPhase phase) {
  switch (phase) {
    case TouchPhase::Began: return "began";
    case TouchPhase::Moved: return "moved";
    case TouchPhase::Stationary: return "stationary";
    case TouchPhase::Ended: return "ended";
    case TouchPhase::Canceled: return "canceled";
  }
  return "?";
}

}  // namespace engine
