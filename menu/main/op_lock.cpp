/*
 * Frees a simple flag through an end-of-frame hook that each lock registers for itself.
 */
#include "menu/main/op_lock.h"

#include "engine/core/frame_loop.h"
#include "engine/core/runtime.h"

namespace qylvane::menu {

OpLock::OpLock() {
  hook_ = engine::FrameLoop::Current().AddHook(engine::FrameStage::EndOfFrame, [this] { taken_ = false; });
}

OpLock::~OpLock() {
  engine::Runtime* runtime = engine::Runtime::CurrentOrNull();
  // The hook captures `this`, so it must go before the lock does; at shutdown the loop may already
  // be gone.
  if (engine::FrameLoop* loop = runtime ? runtime->Find<engine::FrameLoop>() : nullptr) loop->RemoveHook(hook_);
}

bool OpLock::Acquire() {
  if (taken_) return false;
  taken_ = true;
  return true;
}

OpLock& OpLock::MainMenu() { return engine::Runtime::Current().Get<OpLock>(); }

}  // namespace qylvane::menu
