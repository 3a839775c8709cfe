/*
 * Queues capture requests and answers the whole queue from a frame-loop hook with one read of the
 * screen. The hook is added by the first capture and stays until destruction. Callers and the
 * queue share each request, which is filled in place with either the sprite or an error.
 */
#include "engine/render/screen_capture.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {

ScreenCapture& ScreenCapture::Current() { return Runtime::Current().Get<ScreenCapture>(); }

ScreenCapture::~ScreenCapture() {
  if (!hook_) return;
  if (Runtime* rt = Runtime::CurrentOrNull())
    if (FrameLoop* loop = rt->Find<FrameLoop>()) loop->RemoveHook(hook_);
}

std::shared_ptr<ScreenCapture::Request> ScreenCapture::Capture() {
  if (!hook_)
    hook_ = FrameLoop::Current().AddHook(
        FrameStage::Render, [this] { ReadPending(); }, kRenderOrder);
  auto request = std::make_shared<Request>();
  pending_.push_back(request);
  return request;
}

void ScreenCapture::ClearReader(const ScreenReader* reader) {
  // Comparing first keeps a departing reader from removing one installed after it.
  if (reader_.get() == reader) reader_.reset();
}

void ScreenCapture::ReadPending() {
  if (pending_.empty()) return;
  std::vector<std::shared_ptr<Request>> due;
  // The queue is emptied before reading, so a capture asked for during the read waits for the next
  // pass.
  due.swap(pending_);
  std::shared_ptr<Sprite> sprite;
  std::string error;
  if (!reader_) {
    error = "No renderer reads the screen";
  } else {
    Result<std::shared_ptr<Sprite>> read = reader_->Read();
    if (read.ok())
      sprite = std::move(read).value();
    else
      error = read.error();
  }
  if (!sprite) Log::Error("Screen capture failed: " + error);
  for (const auto& request : due) {
    request->done_ = true;
    request->sprite_ = sprite;
    request->error_ = error;
  }
}

}  // namespace engine
