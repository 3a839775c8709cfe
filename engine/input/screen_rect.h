// A rectangle of the screen in pixels, origin at the bottom left (the safe area, the whole screen).
#pragma once

namespace engine {

struct ScreenRect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;

  bool operator==(const ScreenRect&) const = default;
};

}  // namespace engine
