// The fixed order of one frame, and the hook points where later layers (input, scenes, rendering,
// audio, pacing) plug in. RunFrame is the whole frame, top to bottom.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

enum class FrameStage {
  Events,        // the backend pumps window and app events (focus, pause, quit)
  Input,         // input snapshot
  SceneLoading,  // async scene progress and activation
  EndOfFrame,    // resets that must follow every reader of the frame
  Render,        // layout and drawing
  Pacing,        // wait for the next frame
};

class FrameLoop {
 public:
  using HookId = uint64_t;

  static FrameLoop& Current();

  void RunFrame();

  // Hooks of one stage run by `order` (lower first), then in the order added, so that a layer can run
  // before or after another whatever the order of registration (the backend clears the screen before
  // the world pass at order 0 and presents after the canvases). A hook added during a stage first runs
  // next frame; a hook removed during a stage does not run again.
  HookId AddHook(FrameStage stage, std::function<void()> hook, int order = 0);
  void RemoveHook(HookId id);

  void RequestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

 private:
  struct Hook {
    HookId id;
    FrameStage stage;
    int order;
    // Shared so that a running hook survives its own removal without copying the callable.
    std::shared_ptr<std::function<void()>> run;
  };
  void RunHooks(FrameStage stage);

  std::vector<Hook> hooks_;
  // The ids due in the stage being run; kept between frames so that a frame allocates nothing.
  std::vector<HookId> due_;
  HookId nextId_ = 1;
  bool quitRequested_ = false;
};

}  // namespace engine
