// The screen's size in whole pixels, as the input system and its sources report it.
#pragma once

namespace engine {

struct ScreenSize {
  int width = 0;
  int height = 0;

  bool operator==(const ScreenSize&) const = default;
};

}  // namespace engine
