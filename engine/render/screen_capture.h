// The screen's pixels read back at the end of a frame into a sprite (a runtime service), for
// transitions that show a still of the screen. A capture asked for during a frame (typically by a
// routine after waiting for the end of the frame) is read once that frame has been drawn, world and
// canvases, before it is shown; a routine awaiting the request resumes in the next frame with the
// sprite. All captures asked for in one frame share one read. Without a reader installed (headless
// runs that draw nothing) a capture fails, saying so.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/frame_loop.h"
#include "engine/render/screen_reader.h"
#include "engine/render/sprite.h"

namespace engine {

class ScreenCapture {
 public:
  // Render-stage order of the read: after the world pass (0) and the canvases (100).
  static constexpr int kRenderOrder = 1000;

  class Request {
   public:
    bool isDone() const { return done_; }
    bool failed() const { return done_ && !sprite_; }
    // The screen as drawn; null until done, and after a failure.
    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    const std::string& error() const { return error_; }

   private:
    friend class ScreenCapture;
    bool done_ = false;
    std::shared_ptr<Sprite> sprite_;
    std::string error_;
  };

  ScreenCapture() = default;
  ~ScreenCapture();
  ScreenCapture(const ScreenCapture&) = delete;
  ScreenCapture& operator=(const ScreenCapture&) = delete;

  static ScreenCapture& Current();

  // Asks for this frame's pixels.
  std::shared_ptr<Request> Capture();
  // Whether a capture waits for this frame's drawing (a backend that draws only some frames draws it).
  bool pending() const { return !pending_.empty(); }

  void SetReader(std::shared_ptr<ScreenReader> reader) { reader_ = std::move(reader); }
  // Removes the reader when it is still the one installed.
  void ClearReader(const ScreenReader* reader);
  const std::shared_ptr<ScreenReader>& reader() const { return reader_; }

  // The frame's read: the hook calls it after drawing.
  void ReadPending();

 private:
  std::shared_ptr<ScreenReader> reader_;
  std::vector<std::shared_ptr<Request>> pending_;
  FrameLoop::HookId hook_ = 0;
};

}  // namespace engine
