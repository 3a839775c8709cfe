#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/testing/test_world.h"
#include "ui/atoms/ca_calc.h"
#include "ui/atoms/ca_scroll_rect.h"
#include "ui/atoms/ca_shapes.h"
#include "ui/atoms/shape_properties.h"

namespace qylvane {
namespace {

using engine::testing::TestWorld;

// Shape graphics reduced to their adjustable properties.
class BoxStandIn : public engine::Component, public RoundedBoxShape {
 public:
  // Holds just the properties that were set, so an empty map proves that a message changed
  // nothing.
  std::map<Property, float> values;
  // Checks for the key first because `at` throws on an absent one; an unset property reads as 0.
  float GetShapeProperty(Property p) const override { return values.count(p) ? values.at(p) : 0; }
  void SetShapeProperty(Property p, float v) override { values[p] = v; }
};
class CircleStandIn : public engine::Component, public CircleShape {
 public:
  std::map<Property, float> values;
  int32_t segments = 0;
  float GetShapeProperty(Property p) const override { return values.count(p) ? values.at(p) : 0; }
  void SetShapeProperty(Property p, float v) override { values[p] = v; }
  int32_t detail() const override { return segments; }
  void SetDetail(int32_t s) override { segments = s; }
};
class ScrollStandIn : public engine::Component, public ScrollValueSource {
 public:
  engine::EventList<engine::Vector2> changed;
  engine::EventList<engine::Vector2>& onValueChanged() override { return changed; }
};

// Text of the warnings alone, in the order logged, so that a test can compare the whole list and
// notice an extra one.
std::vector<std::string> Warnings(TestWorld& world) {
  std::vector<std::string> out;
  for (const auto& e : world.log().entries)
    if (e.level == engine::LogLevel::Warning) out.push_back(e.text);
  return out;
}

TEST(ShapeAtoms, MatchTheWholeMessageAndAnswerZeroForWhatTheyLack) {
  using P = RoundedBoxShape::Property;
  struct Case {
    const char* message;
    float answer;
    std::optional<P> set;
  };
  // -1 means the message was taken and 0 that it was not. The whole text has to match: a known
  // name with an unknown suffix, `radius.x`, or in other letter case, `Radius`, is refused, and
  // `blur` has no form for a corner.
  const Case cases[] = {
      {"radius", -1, P::Radius},    {"radius.tl", -1, P::RadiusTopLeft}, {"radius.br", -1, P::RadiusBottomRight},
      {"inflate", -1, P::Inflate},  {"radius.x", 0, std::nullopt},       {"Radius", 0, std::nullopt},
      {"blur.tl", 0, std::nullopt},
  };
  for (const Case& c : cases) {
    TestWorld world;
    auto& o = world.Create("box");
    auto& box = o.AddComponent<BoxStandIn>();
    auto& atom = o.AddComponent<CARoundedBox>();
    EXPECT_EQ(atom.SendF(c.message, 12), c.answer) << c.message;
    if (c.set) {
      EXPECT_EQ(box.values, (std::map<P, float>{{*c.set, 12}})) << c.message;
      EXPECT_EQ(atom.GetF(c.message), 12) << c.message;
      EXPECT_TRUE(Warnings(world).empty()) << c.message;
    } else {
      EXPECT_TRUE(box.values.empty()) << c.message;
      EXPECT_EQ(Warnings(world), std::vector<std::string>{"Unexpected message `" + std::string(c.message) + "` (1)"});
    }
  }
}

TEST(ShapeAtoms, ACircleTakesItsFloatsAndItsSegmentCount) {
  TestWorld world;
  auto& o = world.Create("ring");
  auto& circle = o.AddComponent<CircleStandIn>();
  auto& atom = o.AddComponent<CACircleShape>();
  EXPECT_EQ(atom.SendF("fill", 0.75f), -1);
  EXPECT_EQ(atom.SendF("angle", 90), -1);
  EXPECT_EQ(atom.SendI("detail", 48), -1);
  EXPECT_EQ(atom.GetF("fill"), 0.75f);
  EXPECT_EQ(atom.GetI("detail"), 48);
  EXPECT_EQ(circle.segments, 48);
  // `detail` is known only as an integer and `fill` only as a float; sent through the other kind,
  // each is unexpected.
  EXPECT_EQ(atom.SendF("detail", 3), 0);
  EXPECT_EQ(atom.SendI("fill", 3), 0);
  EXPECT_EQ(atom.GetI("segments"), 0);
  EXPECT_EQ(Warnings(world),
            (std::vector<std::string>{"Unexpected message `detail` (1)", "Unexpected message `fill` (1)",
                                      "Unexpected message `segments` (1)"}));
}

TEST(ShapeAtoms, WithoutAShapeTheCallFailsWithAnError) {
  TestWorld world;
  auto& atom = world.Create("bare").AddComponent<CARoundedBox>();
  EXPECT_EQ(atom.SendF("blur", 1), 0);
  EXPECT_TRUE(world.log().Contains(engine::LogLevel::Error, "CARoundedBox on `bare` has no shape to adjust"));
}

TEST(CAScrollRect, EachScrollChangeSendsEveryTargetItsMessage) {
  TestWorld world;
  auto& counter = world.Create("counter").AddComponent<CACalc>();
  counter.vars = {{"n", 0}};
  counter.segments.push_back(
      {"count", {{CACalc::Op::ldvar, 0, "n", {}}, {CACalc::Op::inc, 0, {}, {}}, {CACalc::Op::stvar, 0, "n", {}}}});
  // Created inactive, so that the scroll source and the targets are in place before the atom wakes
  // and subscribes.
  auto& view = world.Create("view", nullptr, false);
  auto& scroll = view.AddComponent<ScrollStandIn>();
  auto& atom = view.AddComponent<CAScrollRect>();
  // The same target is listed twice on purpose: two scroll changes times two entries run `count`
  // four times, so `n` ends at 4.
  atom.onValueChanged = {{engine::Ref<CAComponent>(&counter), "call.count"},
                         {engine::Ref<CAComponent>(&counter), "call.count"}};
  view.SetActive(true);
  scroll.changed.Invoke({0, 0.5f});
  scroll.changed.Invoke({0, 0.25f});
  EXPECT_EQ(counter.GetF("ldvar.n"), 4);

  // On an active object the atom wakes as soon as it is added, and finds no scroll source beside
  // it.
  auto& lonely = world.Create("lonely").AddComponent<CAScrollRect>();
  (void)lonely;
  EXPECT_TRUE(world.log().Contains(engine::LogLevel::Error, "CAScrollRect on `lonely` has no scroll view"));
}

}  // namespace
}  // namespace qylvane
