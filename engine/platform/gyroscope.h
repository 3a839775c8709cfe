// The device's gyroscope as a platform offers it: switched on by whoever reads it, then reporting how
// fast the device turns about each of its axes. The desktop has none.
#pragma once

#include "engine/core/math.h"

namespace engine {

class Gyroscope {
 public:
  virtual ~Gyroscope() = default;
  virtual bool enabled() const = 0;
  virtual void SetEnabled(bool enabled) = 0;
  // Radians per second about the device's x, y and z axes, as of this frame; zero while switched off.
  virtual Vector3 rotationRate() const = 0;
};

}  // namespace engine
