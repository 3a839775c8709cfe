// A scene as seen from outside: a value naming one loaded (or once loaded) scene. Compare by handle.
#pragma once

#include <string>

namespace engine {

struct Scene {
  // The scene of kept objects (DontDestroyOnLoad), which single loads leave alone.
  static constexpr int kKeptHandle = -1;
  // The unnamed scene that exists before the first load.
  static constexpr int kStartHandle = 0;

  int handle = kStartHandle;
  std::string name;
  int buildIndex = -1;

  bool operator==(const Scene& other) const { return handle == other.handle; }
};

}  // namespace engine
