// Which gyroscope the runtime has (a service): none until a platform (or a test) installs one, which
// is how the desktop stays: readers find no device and leave their values as they are.
#pragma once

#include <memory>

#include "engine/platform/gyroscope.h"

namespace engine {

class GyroscopeService {
 public:
  static GyroscopeService& Current();

  // Null: the device has no gyroscope.
  Gyroscope* device() const { return device_.get(); }
  void SetDevice(std::shared_ptr<Gyroscope> device) { device_ = std::move(device); }

 private:
  std::shared_ptr<Gyroscope> device_;
};

}  // namespace engine
