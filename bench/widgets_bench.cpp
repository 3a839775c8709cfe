// The shared widgets' costs: a frame of a scroll view of 500 rows while it scrolls, a frame of 2,000
// live particles, and ten point queries against 200 tile colliders. Each runs headless on a test
// world; the frames are whole frames of the world (input stage, layout pass, updates), one frame an
// iteration, with their heap allocations counted after everything was built.

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "bench/allocation_counter.h"
#include "bench/frame_times.h"
#include "engine/core/game_object.h"
#include "engine/physics2d/circle_collider_2d.h"
#include "engine/physics2d/physics_2d.h"
#include "engine/physics2d/polygon_collider_2d.h"
#include "engine/render/particle_system.h"
#include "engine/testing/test_world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/vertical_layout_group.h"

namespace qylvane::bench {
namespace {

using namespace engine;

constexpr double kFrameTime = 1.0 / 60;
// One second of scrolling a cycle: half a second of dragging, then half a second of gliding.
constexpr int kFramesPerCycle = 60;
constexpr int kScrollFrames = 600;

RectTransform& Rectangle(testing::TestWorld& world, const char* name, GameObject* parent) {
  return RectTransform::Of(world.Create(name, parent));
}

// A list screen: a full-screen canvas, a masked viewport, and a content column of 500 rows (an image
// with a label each) fitted to their height.
ScrollRect& BuildList(testing::TestWorld& world, int rows) {
  GameObject& canvasObject = world.Create("canvas");
  RectTransform::Of(canvasObject);
  canvasObject.AddComponent<Canvas>();
  canvasObject.AddComponent<CanvasScaler>();
  RectTransform& view = Rectangle(world, "viewport", &canvasObject);
  view.SetAnchors({0, 0}, {1, 1});
  view.SetSizeDelta({-80, -400});
  view.gameObject().AddComponent<Image>().SetColor({0.1f, 0.1f, 0.1f, 1});
  view.gameObject().AddComponent<RectMask2D>();
  RectTransform& content = Rectangle(world, "content", &view.gameObject());
  content.SetAnchors({0, 1}, {1, 1});
  content.SetPivot({0.5f, 1});
  content.SetSizeDelta({0, 0});
  auto& column = content.gameObject().AddComponent<VerticalLayoutGroup>();
  column.SetSpacing(8);
  column.SetChildControlWidth(true);
  column.SetChildControlHeight(true);
  column.SetChildForceExpandWidth(true);
  content.gameObject().AddComponent<ContentSizeFitter>().SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
  for (int i = 0; i < rows; ++i) {
    RectTransform& row = Rectangle(world, "row", &content.gameObject());
    row.gameObject().AddComponent<Image>().SetColor({0.3f, 0.3f, 0.4f, 1});
    row.gameObject().AddComponent<LayoutElement>().SetPreferredHeight(120);
    RectTransform& label = Rectangle(world, "label", &row.gameObject());
    label.SetAnchors({0, 0}, {1, 1});
    label.SetSizeDelta({-40, 0});
    Text& text = label.gameObject().AddComponent<Text>();
    text.SetText("Row " + std::to_string(i));
    text.SetFontSize(48);
  }
  ScrollRect& scroll = view.gameObject().AddComponent<ScrollRect>();
  scroll.content = content;
  scroll.horizontal = false;
  return scroll;
}

void ScrollViewFrame(benchmark::State& state) {
  testing::TestWorld world(kFrameTime);
  ScrollRect& scroll = BuildList(world, 500);
  world.StepFrames(3);  // laid out and fitted
  PointerEvent drag;
  // Drives the handlers as the event system would, minus its own hit testing.
  const auto frame = [&](int index) {
    const int phase = index % kFramesPerCycle;
    if (phase == 0) {
      drag.position = {540, 600};
      scroll.OnBeginDrag(drag);
    } else if (phase < kFramesPerCycle / 2) {
      drag.position.y += 24;  // about 1,400 units a second, upwards
      scroll.OnDrag(drag);
    } else if (phase == kFramesPerCycle / 2) {
      scroll.OnEndDrag(drag);
    }
    world.Step();
  };
  for (int i = 0; i < 2 * kFramesPerCycle; ++i) frame(i);  // every path run once before counting
  FrameTimes times(kScrollFrames);
  AllocationCounter allocations;
  int index = 0;
  for (auto _ : state) {
    const double start = FrameTimes::ThreadSeconds();
    frame(index++);
    times.Add(FrameTimes::ThreadSeconds() - start);
  }
  allocations.Report(state);
  times.Report(state);
  state.counters["scrolled_to"] = scroll.verticalNormalizedPosition();
  if (scroll.verticalNormalizedPosition() > 0.99f) state.SkipWithError("the list never scrolled");
}
BENCHMARK(ScrollViewFrame)->Iterations(kScrollFrames)->Unit(benchmark::kMicrosecond);

constexpr int kParticleFrames = 600;

void ParticleFrame(benchmark::State& state) {
  testing::TestWorld world(kFrameTime);
  ParticleSystem& particles = world.Create("field").AddComponent<ParticleSystem>();
  particles.autoRandomSeed = false;
  particles.randomSeed = 2024;
  particles.main.maxParticles = 2000;
  particles.main.startLifetime = 4;
  particles.main.startSpeed = {0.5f, 2};
  particles.main.startSize = {0.05f, 0.2f};
  particles.main.gravityModifier = 0.02f;
  particles.emission.rateOverTime = 520;  // over 2,000 alive at four seconds each: the cap holds
  particles.shape.shapeType = ParticleShapeModule::Type::Sphere;
  particles.shape.radius = 5;
  particles.colorBySpeed.enabled = true;
  particles.colorBySpeed.fast = {1, 1, 1, 0};
  particles.colorBySpeed.range = {0, 3};
  particles.noise.enabled = true;
  particles.noise.strength = 0.5f;
  particles.noise.scrollSpeed = 0.2f;
  world.StepFor(6.0);
  FrameTimes times(kParticleFrames);
  AllocationCounter allocations;
  for (auto _ : state) {
    const double start = FrameTimes::ThreadSeconds();
    world.Step();
    times.Add(FrameTimes::ThreadSeconds() - start);
  }
  allocations.Report(state);
  times.Report(state);
  state.counters["alive"] = particles.particleCount();
  if (particles.particleCount() < 1990) state.SkipWithError("fewer than 2,000 particles alive");
}
BENCHMARK(ParticleFrame)->Iterations(kParticleFrames)->Unit(benchmark::kMicrosecond);

// Song tiles: 200 circles of radius 0.45 on a hexagonal grid of unit cells on the layer "UI", and an
// outline around them on "Default".
void PointQueries(benchmark::State& state) {
  testing::TestWorld world(kFrameTime);
  GameObject& container = world.Create("container");
  container.transform().SetPosition({0.25f, -0.5f, 0});
  std::vector<Vector2> cells;
  for (int row = 0; cells.size() < 200; ++row)
    for (int column = 0; column < 14 && cells.size() < 200; ++column)
      cells.push_back({column * 1.0f + (row % 2) * 0.5f - 7, row * 0.866f - 6});
  for (Vector2 cell : cells) {
    GameObject& tile = world.Create("tile", &container);
    tile.transform().SetLocalPosition({cell.x, cell.y, 0});
    auto& circle = tile.AddComponent<CircleCollider2D>();
    circle.SetRadius(0.45f);
    circle.SetLayer(Physics2D::kUILayer);
  }
  const std::vector<Vector2> outline = {{-7.6f, -6.6f}, {7.6f, -6.6f}, {7.6f, 6.6f}, {0, 7.4f}, {-7.6f, 6.6f}};
  container.AddComponent<PolygonCollider2D>().SetPoints(outline);
  Physics2D& physics = Physics2D::Current();
  const uint32_t ui = physics.GetMask({"UI"});
  const uint32_t defaults = physics.GetMask({"Default"});
  // Taps between and on tiles, and the screen centre against the outline.
  const Vector2 points[10] = {{0, 0},         {0.3f, 0.1f}, {-3.2f, 2.1f}, {5.5f, -4.4f},  {6.9f, 5.1f},
                              {-6.1f, -5.7f}, {1.5f, 0.8f}, {2.0f, 3.5f},  {-0.5f, -1.3f}, {8.5f, 0}};
  AllocationCounter allocations;
  int hits = 0;
  for (auto _ : state) {
    for (int i = 0; i < 10; ++i) {
      const Collider2D* hit = physics.OverlapPoint(points[i], i == 0 || i == 9 ? defaults : ui);
      hits += hit != nullptr;
      benchmark::DoNotOptimize(hit);
    }
  }
  allocations.Report(state);
  state.counters["hits_per_iter"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(PointQueries)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qylvane::bench
