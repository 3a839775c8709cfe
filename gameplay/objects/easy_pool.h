// The level's renderer pools (a runtime service, since pooled renderers outlive a level scene), on top
// of engine::ObjectPools: renderers are lent under a level object and taken back, and one whose looks
// an event changed (dirty) waits until after the frame, is reset to its idle colours and only then
// becomes idle again, at most one per pool and frame.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/frame_loop.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace qylvane {

class EasyPool {
 public:
  // Idle renderers a pool is filled up to before a level draws.
  static constexpr int kDefaultPoolSize = 100;

  static EasyPool& Current();
  EasyPool();
  ~EasyPool();
  EasyPool(const EasyPool&) = delete;
  EasyPool& operator=(const EasyPool&) = delete;

  // Makes renderers until the pool has made at least `poolSize`, so that play does not create them.
  void Prepare(std::string_view pool, int poolSize = kDefaultPoolSize);
  // A renderer of the pool under `parent` at local position 0, no rotation, scale 1; a new one when
  // none is idle. Null (logged) for an unknown pool.
  engine::GameObject* GetItem(std::string_view pool, engine::GameObject* parent);
  // Takes a renderer back: at once when it is clean, after the frame when it is dirty.
  void ReturnToPool(engine::GameObject& child);

  // Dirty renderers waiting to be reset, over all pools.
  int DirtyCount() const;

 private:
  struct DirtyList {
    std::string pool;
    std::vector<engine::Ref<engine::GameObject>> children;
  };
  // After every frame's updates: the first waiting dirty renderer of each pool is reset and returned.
  void ReturnOneDirtyPerPool();

  std::vector<DirtyList> dirty_;
  engine::FrameLoop::HookId hook_ = 0;
};

}  // namespace qylvane
