#include "engine/core/frame_loop.h"

#include <algorithm>
#include <string>

#include "engine/core/logged_call.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"

namespace engine {

namespace {

const char* StageName(FrameStage stage) {
  switch (stage) {
    case FrameStage::Events: return "Events";
    case FrameStage::Input: return "Input";
    case FrameStage::SceneLoading: return "SceneLoading";
    case FrameStage::EndOfFrame: return "EndOfFrame";
    case FrameStage::Render: return "Render";
    case FrameStage::Pacing: return "Pacing";
  }
  return "frame";
}

}  // namespace

FrameLoop& FrameLoop::Current() { return Runtime::Current().Get<FrameLoop>(); }

void FrameLoop::RunFrame() {
  Runtime& runtime = Runtime::Current();
  Time& time = runtime.Get<Time>();
  World& world = runtime.Get<World>();

  time.Tick();
  RunHooks(FrameStage::Events);
  // The input snapshot belongs to every frame; in manual mode the game processes when it asks.
  if (Input* input = runtime.Find<Input>()) input->BeginFrame();
  RunHooks(FrameStage::Input);
  runtime.mainThread().Drain();
  RunHooks(FrameStage::SceneLoading);
  world.StartPending();
  world.Update();
  world.routines().ResumeFrame();
  world.LateUpdate();
  world.routines().ResumeEndOfFrame();
  RunHooks(FrameStage::EndOfFrame);
  world.DestroyDue();
  world.FreeDestroyed();
  RunHooks(FrameStage::Render);
  RunHooks(FrameStage::Pacing);
}

FrameLoop::HookId FrameLoop::AddHook(FrameStage stage, std::function<void()> hook, int order) {
  HookId id = nextId_++;
  // Kept sorted by order, stable, so running a stage is a walk in vector order.
  auto at = std::upper_bound(hooks_.begin(), hooks_.end(), order, [](int o, const Hook& h) { return o < h.order; });
  hooks_.insert(at, {id, stage, order, std::make_shared<const std::function<void()>>(std::move(hook))});
  return id;
}

void FrameLoop::RemoveHook(HookId id) {
  hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [&](const Hook& h) { return h.id == id; }), hooks_.end());
}

void FrameLoop::RunHooks(FrameStage stage) {
  // Hooks added now wait for the next frame; a hook removed now does not run.
  // A stage run from inside a hook finds the buffer taken and makes its own.
  std::vector<HookId> due;
  due.swap(dueBuffer_);
  for (auto& h : hooks_)
    if (h.stage == stage) due.push_back(h.id);
  for (HookId id : due) {
    auto it = std::find_if(hooks_.begin(), hooks_.end(), [&](const Hook& h) { return h.id == id; });
    if (it == hooks_.end()) continue;
    std::shared_ptr<const std::function<void()>> run = it->run;
    LoggedCall([stage] { return std::string("Exception in ") + StageName(stage) + " hook"; }, *run);
  }
  due.clear();
  if (due.capacity() > dueBuffer_.capacity()) dueBuffer_.swap(due);
}

}  // namespace engine
