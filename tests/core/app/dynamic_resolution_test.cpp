/*
 * Runs DynamicResolution in a test world with frames of fixed length and scripted GPU times, and
 * checks how far the render scale moves. VulkanWorld sets the device type and timing source on the
 * shared GraphicsInfo before it adds the component, then tests call Warm once and Judge once per
 * judgement. Judgements fall in frames 4, 7, 10 and so on, and the result is read from the
 * component and from the engine's scale factor. The last test covers the initializer that allows
 * dynamic resolution on a camera.
 */
#include "core/app/dynamic_resolution.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/app/dynamic_camera_initializer.h"
#include "engine/core/world.h"
#include "engine/platform/graphics_info.h"
#include "engine/render/camera.h"
#include "engine/testing/scripted_frame_timings.h"
#include "engine/testing/test_world.h"

namespace {

using engine::GraphicsDeviceType;
using engine::GraphicsInfo;
using engine::testing::ScriptedFrameTimings;
using engine::testing::TestWorld;
using qylvane::DynamicResolution;

// Frames of 1/64 s: without a frame clock the target frame time is the engine's delta, 15.625 ms,
// so 95 % is 14.84375 ms, 90 % 14.0625 ms and 65 % 10.15625 ms.
constexpr double kHeavy = 15.0, kRatherHeavy = 14.5, kMiddle = 12.0, kLight = 5.0;

struct VulkanWorld {
  TestWorld world{1.0 / 64};
  ScriptedFrameTimings* timings = nullptr;
  DynamicResolution* scaler = nullptr;

  VulkanWorld() {
    GraphicsInfo& graphics = GraphicsInfo::Current();
    // Set before the component is added, because on any other interface it destroys its own object
    // at once.
    graphics.SetDeviceType(GraphicsDeviceType::Vulkan);
    auto source = std::make_unique<ScriptedFrameTimings>();
    // The raw pointer is taken before ownership moves to GraphicsInfo. It may be used only while
    // this source stays installed.
    timings = source.get();
    graphics.SetFrameTimingSource(std::move(source));
    scaler = &world.Create("dynamic resolution").AddComponent<DynamicResolution>();
  }
  // Runs the three frames before the first judgement.
  void Warm() { world.StepFrames(3); }
  // The frame of a judgement with these timings, then the two frames it pauses for.
  void Judge(std::vector<double> gpuMs) {
    // The timings must be queued before the step, since the capture happens inside it.
    for (double ms : gpuMs) timings->Push(ms);
    int before = timings->captureCount();
    world.Step();
    EXPECT_EQ(timings->captureCount(), before + 1);
    world.StepFrames(2);
    // An unchanged count shows that the two paused frames took no capture, so the next Judge again
    // starts on a judging frame.
    EXPECT_EQ(timings->captureCount(), before + 1);
  }
};

TEST(DynamicResolution, OnAnInterfaceOtherThanVulkanItDestroysItsObject) {
  for (GraphicsDeviceType type : {GraphicsDeviceType::Null, GraphicsDeviceType::Software, GraphicsDeviceType::OpenGL}) {
    TestWorld world;
    GraphicsInfo::Current().SetDeviceType(type);
    auto& object = world.Create("dynamic resolution");
    object.AddComponent<DynamicResolution>();
    // Checked without a step in between: the object is already destroyed when AddComponent
    // returns.
    EXPECT_TRUE(object.IsDestroyed());
  }
  // The opposite case, so that a component that always destroyed itself would fail.
  VulkanWorld vulkan;
  EXPECT_FALSE(vulkan.scaler->gameObject().IsDestroyed());
}

TEST(DynamicResolution, TheFirstJudgementComesInTheFourthFrame) {
  VulkanWorld v;
  v.Warm();
  EXPECT_EQ(v.timings->captureCount(), 0);
  v.Judge({kHeavy, kHeavy, kHeavy});
}

// GPU times in the order they are pushed, and the scale expected for width and height after a
// single judgement from full scale.
struct JudgementCase {
  std::vector<double> gpuMs;
  float scale;
};

TEST(DynamicResolution, OneJudgementWeighsTheLastThreeFrames) {
  // One step is 0.02: 0.82 is nine steps below 1.0, 0.96 two and 0.94 three. With the thresholds
  // above, 15.0 lies over 95 %, 14.5 between 90 and 95 %, 12.0 between 65 and 90 %, and 5.0 under
  // 65 %.
  const std::vector<JudgementCase> cases = {
      {{kHeavy, kHeavy, kHeavy}, 0.82f},  // three heavy frames: 9 steps at once
      {{kRatherHeavy, kRatherHeavy, kLight}, 0.96f},
      {{kHeavy, kLight, kLight}, 0.94f},         // the heavy weight wins over two light frames
      {{kRatherHeavy, kMiddle, kMiddle}, 1.0f},  // one rather heavy frame alone is not enough
      {{kMiddle, kMiddle, kMiddle}, 1.0f},
  };
  for (const JudgementCase& jc : cases) {
    // A new world for each case, so every judgement starts from scale 1.0.
    VulkanWorld v;
    v.Warm();
    v.Judge(jc.gpuMs);
    EXPECT_NEAR(v.scaler->widthScale(), jc.scale, 1e-6) << jc.gpuMs[0] << " " << jc.gpuMs[1];
    EXPECT_NEAR(v.scaler->heightScale(), jc.scale, 1e-6);
    EXPECT_NEAR(GraphicsInfo::Current().widthScaleFactor(), jc.scale, 1e-6);
  }
}

TEST(DynamicResolution, TheScaleStaysBetweenHalfAndWholeAndRisesByOneStep) {
  VulkanWorld v;
  v.Warm();
  v.Judge({kHeavy, kHeavy, kHeavy});
  v.Judge({kHeavy, kHeavy, kHeavy});
  // Two drops of 0.18 lead from 1.0 over 0.82 to 0.64. A third would give 0.46, so the scale stops
  // at exactly 0.5.
  EXPECT_NEAR(v.scaler->widthScale(), 0.64f, 1e-5);
  v.Judge({kHeavy, kHeavy, kHeavy});
  EXPECT_EQ(v.scaler->widthScale(), 0.5f);
  v.Judge({kHeavy, kHeavy, kHeavy});
  EXPECT_EQ(v.scaler->widthScale(), 0.5f);
  // Two light frames and a middle one are enough to rise, but only by one step, from 0.5 to 0.52.
  v.Judge({kLight, kLight, kMiddle});
  EXPECT_NEAR(v.scaler->widthScale(), 0.52f, 1e-5);
  // From 0.52 it takes 24 single steps to reach 1.0; the remaining rounds try to push past the
  // upper limit.
  for (int i = 0; i < 30; ++i) v.Judge({kLight, kLight, kLight});
  EXPECT_EQ(v.scaler->widthScale(), 1.0f);
  EXPECT_NEAR(GraphicsInfo::Current().widthScaleFactor(), 1.0f, 1e-5);
}

TEST(DynamicResolution, BuffersAreResizedOnlyWhenTheScaleMovedMoreThanOneHundredth) {
  VulkanWorld v;
  GraphicsInfo& graphics = GraphicsInfo::Current();
  std::vector<float> resized;
  graphics.SetBufferResizer([&](float w, float) { resized.push_back(w); });
  v.Warm();
  // Three judgements, two resizes: 1.0 is applied first, the second judgement changes nothing, and
  // the third moves the scale by 0.18, well over 0.01.
  v.Judge({kMiddle, kMiddle, kMiddle});  // nothing applied yet: the whole scale is applied once
  v.Judge({kMiddle, kMiddle, kMiddle});
  v.Judge({kHeavy, kHeavy, kHeavy});
  EXPECT_EQ(resized, (std::vector<float>{1.0f, v.scaler->widthScale()}));
}

TEST(DynamicResolution, AFrameTimeJumpEndsThePauseAfterAJudgement) {
  VulkanWorld v;
  v.Warm();
  // Steps the world by hand, because Judge itself expects two frames of pause after the capture.
  v.timings->Push({kMiddle, kMiddle, kMiddle});
  v.world.Step();
  EXPECT_EQ(v.timings->captureCount(), 1);
  v.world.Step(1.0 / 32);  // the target frame time doubles: judged at once
  EXPECT_EQ(v.timings->captureCount(), 2);
}

TEST(DynamicResolution, TimingsTheDeviceDidNotDeliverAreNotJudgedAgain) {
  VulkanWorld v;
  v.Warm();
  v.Judge({kHeavy, kHeavy, kHeavy});
  ASSERT_NEAR(v.scaler->widthScale(), 0.82f, 1e-6);
  // The new source has no timings queued. Nine frames leave room for several judgements, and
  // judging the old heavy frames again would lower the scale to 0.64. The timings pointer of v
  // must not be used after this line.
  GraphicsInfo::Current().SetFrameTimingSource(std::make_unique<ScriptedFrameTimings>());
  v.world.StepFrames(9);
  EXPECT_NEAR(v.scaler->widthScale(), 0.82f, 1e-6);
}

TEST(DynamicCameraInitializer, AllowsDynamicResolutionOnTheMainCameraOnlyOnVulkan) {
  for (GraphicsDeviceType type : {GraphicsDeviceType::Vulkan, GraphicsDeviceType::OpenGL}) {
    TestWorld world;
    GraphicsInfo::Current().SetDeviceType(type);
    auto& camera = world.Create("main camera").AddComponent<engine::Camera>();
    // Created inactive so that mainCamera is set before the initializer wakes; SetActive then lets
    // it run with the camera in place.
    auto& object = world.Create("initializer", nullptr, false);
    object.AddComponent<qylvane::DynamicCameraInitializer>().mainCamera = &camera;
    object.SetActive(true);
    EXPECT_EQ(GraphicsInfo::Current().AllowsDynamicResolution(camera), type == GraphicsDeviceType::Vulkan);
  }
}

}  // namespace
