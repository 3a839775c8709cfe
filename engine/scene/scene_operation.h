// The handle of an asynchronous scene load or unload. A load's progress stops at 0.9 while
// allowSceneActivation is false; once allowed, the scene activates in a later frame's scene step and
// the operation completes (progress 1, isDone, callbacks).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/async_progress.h"
#include "engine/scene/scene.h"

namespace engine {

enum class LoadSceneMode { Single, Additive };

class SceneOperation : public AsyncProgress {
 public:
  bool allowSceneActivation = true;
  // The scene loaded or unloaded; for a load, its handle is set once it has activated.
  const Scene& scene() const { return scene_; }

 private:
  friend class SceneLoader;
  Scene scene_;
  LoadSceneMode mode_ = LoadSceneMode::Single;
  bool unload_ = false;
  int buildIndex_ = -1;
  int64_t requestedFrame_ = 0;
};

}  // namespace engine
