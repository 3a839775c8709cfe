/*
 * Exercises the graphics state reached through GraphicsInfo::Current(): frame timings, buffer
 * scale factors and the cameras allowed dynamic resolution. Each GraphicsInfo test builds a
 * TestWorld before it asks for the current instance. Timings go from a source into a snapshot when
 * CaptureFrameTimings runs, and GetLatestTimings reads that snapshot. The SDL test needs no world:
 * it turns a display mode into an optional rate.
 */
#include "engine/platform/graphics_info.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "engine/backend/sdl/sdl_backend.h"
#include "engine/core/world.h"
#include "engine/testing/scripted_frame_timings.h"
#include "engine/testing/test_world.h"

namespace {

using engine::FrameTiming;
using engine::GraphicsInfo;
using engine::testing::TestWorld;

TEST(GraphicsInfo, WithoutATimingSourceNoTimingIsRead) {
  TestWorld world;
  std::array<FrameTiming, 3> out{};
  GraphicsInfo::Current().CaptureFrameTimings();
  EXPECT_EQ(GraphicsInfo::Current().GetLatestTimings(out), 0u);
  EXPECT_EQ(GraphicsInfo::Current().deviceType(), engine::GraphicsDeviceType::Null);
}

TEST(GraphicsInfo, TimingsAreReadNewestFirstFromTheLastCapture) {
  TestWorld world;
  auto source = std::make_unique<engine::testing::ScriptedFrameTimings>();
  // The raw pointer is taken before the move, which leaves source null; the test pushes its
  // timings through it.
  auto* script = source.get();
  GraphicsInfo::Current().SetFrameTimingSource(std::move(source));
  script->Push({1, 2, 3, 4});
  GraphicsInfo::Current().CaptureFrameTimings();
  script->Push(5);  // after the capture: not seen yet
  std::array<FrameTiming, 3> out{};
  // With 1 to 4 captured and room for three, out holds 4, 3, 2: the oldest is left out.
  ASSERT_EQ(GraphicsInfo::Current().GetLatestTimings(out), 3u);
  EXPECT_EQ(out[0].gpuFrameTime, 4);
  EXPECT_EQ(out[2].gpuFrameTime, 2);
}

TEST(GraphicsInfo, AResizeIsRecordedAndForwardedToTheRenderer) {
  TestWorld world;
  GraphicsInfo& graphics = GraphicsInfo::Current();
  float forwarded = 0;
  // No resizer is set yet, so this call is counted but forwarded nowhere.
  graphics.ResizeBuffers(0.9f, 0.8f);
  graphics.SetBufferResizer([&](float w, float) { forwarded = w; });
  graphics.ResizeBuffers(0.7f, 0.6f);
  EXPECT_EQ(graphics.widthScaleFactor(), 0.7f);
  EXPECT_EQ(graphics.heightScaleFactor(), 0.6f);
  EXPECT_EQ(graphics.resizeCount(), 2);
  EXPECT_EQ(forwarded, 0.7f);
}

TEST(GraphicsInfo, ADestroyedCameraIsNoLongerAllowedDynamicResolution) {
  TestWorld world;
  auto& camera = world.Create("camera");
  auto& other = world.Create("other");
  GraphicsInfo& graphics = GraphicsInfo::Current();
  graphics.SetAllowDynamicResolution(camera, true);
  EXPECT_TRUE(graphics.AllowsDynamicResolution(camera));
  EXPECT_FALSE(graphics.AllowsDynamicResolution(other));
  // The permission is not withdrawn by hand, so the false below comes from the destruction alone.
  engine::Destroy(&camera);
  EXPECT_FALSE(graphics.AllowsDynamicResolution(camera));
  graphics.SetAllowDynamicResolution(other, true);
  graphics.SetAllowDynamicResolution(other, false);
  EXPECT_FALSE(graphics.AllowsDynamicResolution(other));
}

TEST(SdlBackend, ADisplayModeWithoutAUsableRateGivesNone) {
  for (int hz : {0, -60}) {
    SDL_DisplayMode mode{};
    mode.refresh_rate = hz;
    EXPECT_FALSE(engine::sdl::SdlBackend::RefreshRateOf(mode).has_value()) << hz;
  }
  SDL_DisplayMode mode{};
  mode.refresh_rate = 144;
  auto rate = engine::sdl::SdlBackend::RefreshRateOf(mode);
  ASSERT_TRUE(rate.has_value());
  EXPECT_EQ(rate->numerator, 144u);
  EXPECT_EQ(rate->denominator, 1u);
}

}  // namespace
