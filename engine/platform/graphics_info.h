// What the game may ask of the graphics device: which graphics interface is in use, the GPU times of
// the last frames, and the resizing of scalable render buffers. A runtime service; the desktop backend
// sets the interface from its renderer. Frame timings and scalable buffers exist only where the
// interface offers them, so by default there are no timings and a resize only records the scales.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/ref.h"
#include "engine/platform/frame_timing_source.h"

namespace engine {

enum class GraphicsDeviceType { Null, Software, OpenGL, Vulkan, Other };

class GraphicsInfo {
 public:
  static GraphicsInfo& Current();

  // Null until a renderer reports itself (headless tests run with Null).
  GraphicsDeviceType deviceType() const { return deviceType_; }
  void SetDeviceType(GraphicsDeviceType type) { deviceType_ = type; }

  // Without a source nothing is captured and no timing is read.
  void SetFrameTimingSource(std::unique_ptr<FrameTimingSource> source) { timings_ = std::move(source); }
  void CaptureFrameTimings();
  uint32_t GetLatestTimings(std::span<FrameTiming> out);

  // Scales the scalable buffers to the given fractions of the screen (clamped to 0..1 by the caller's
  // rules, not here). The scales are recorded; a renderer with scalable buffers installs a resizer.
  void ResizeBuffers(float widthScale, float heightScale);
  float widthScaleFactor() const { return widthScale_; }
  float heightScaleFactor() const { return heightScale_; }
  int resizeCount() const { return resizeCount_; }
  void SetBufferResizer(std::function<void(float, float)> resizer) { resizer_ = std::move(resizer); }

  // Which cameras may render into the scalable buffers. A destroyed camera reads as not allowed.
  void SetAllowDynamicResolution(const Object& camera, bool allow);
  bool AllowsDynamicResolution(const Object& camera) const;

 private:
  GraphicsDeviceType deviceType_ = GraphicsDeviceType::Null;
  std::unique_ptr<FrameTimingSource> timings_;
  std::function<void(float, float)> resizer_;
  float widthScale_ = 1;
  float heightScale_ = 1;
  int resizeCount_ = 0;
  std::vector<Ref<const Object>> dynamicCameras_;
};

}  // namespace engine
