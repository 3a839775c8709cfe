/*
 * Passes requests on to an optional timing source and an optional buffer resizer, and keeps the
 * list of cameras allowed dynamic resolution.
 */
#include "engine/platform/graphics_info.h"

#include <algorithm>

#include "engine/core/runtime.h"

namespace engine {

GraphicsInfo& GraphicsInfo::Current() { return Runtime::Current().Get<GraphicsInfo>(); }

void GraphicsInfo::CaptureFrameTimings() {
  if (timings_) timings_->CaptureFrameTimings();
}

uint32_t GraphicsInfo::GetLatestTimings(std::span<FrameTiming> out) {
  if (!timings_) return 0;
  // Capped at the span's size, so a caller can index up to the count.
  return std::min<uint32_t>(timings_->GetLatestTimings(out), static_cast<uint32_t>(out.size()));
}

void GraphicsInfo::ResizeBuffers(float widthScale, float heightScale) {
  widthScale_ = widthScale;
  heightScale_ = heightScale;
  // Scales and count change before the resizer runs, so it can read the new values.
  ++resizeCount_;
  if (resizer_) resizer_(widthScale, heightScale);
}

void GraphicsInfo::SetAllowDynamicResolution(const Object& camera, bool allow) {
  // Drops destroyed cameras and this camera's earlier entry, so allowing it twice leaves one
  // entry.
  std::erase_if(dynamicCameras_, [&](const Ref<const Object>& r) { return !r || r.Get() == &camera; });
  if (allow) dynamicCameras_.emplace_back(&camera);
}

bool GraphicsInfo::AllowsDynamicResolution(const Object& camera) const {
  return std::any_of(dynamicCameras_.begin(), dynamicCameras_.end(),
                     [&](const Ref<const Object>& r) { return r.Get() == &camera; });
}

}  // namespace engine
