// What reads back the screen as drawn: the desktop backend's renderer, or a test's software target.
// Installed into ScreenCapture by whoever draws.
#pragma once

#include <memory>

#include "engine/core/result.h"
#include "engine/render/sprite.h"

namespace engine {

class ScreenReader {
 public:
  virtual ~ScreenReader() = default;
  // The pixels drawn so far this frame, opaque (RGB with full alpha), at the screen's size.
  virtual Result<std::shared_ptr<Sprite>> Read() = 0;
};

}  // namespace engine
