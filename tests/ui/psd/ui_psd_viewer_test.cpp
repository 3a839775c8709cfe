// The preview tool over a written document: one object per layer under the tool, centred where the layer
// lies in the document (the document centred on the tool, y up), sized as the layer, hidden when the layer
// is; its textures with rows flipped and alpha from the opacity rounded half to even.
#include "ui/psd/ui_psd_viewer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/testing/test_world.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "tests/ui/psd/support/psd_writer.h"

namespace qylvane {
namespace {

using testing::PsdTestDocument;
using testing::PsdTestLayer;

// Bottom first: "Back" 2x2 at (0, 0); an open group "Folder" of "Inner" 2x2 at (2, 2) and the hidden
// "Ghost" 2x2 at (1, 1); "Top" 2x2 at (2, 0); the document 4x4.
std::unique_ptr<PsdDocument> Sample() {
  PsdTestDocument doc;
  doc.layers.push_back(testing::SolidLayer("Back", 0, 0, 2, 2, 10, 20, 30));
  PsdTestLayer inner = testing::SolidLayer("Inner", 2, 2, 2, 2, 40, 50, 60);
  inner.rle = true;
  PsdTestLayer ghost = testing::SolidLayer("Ghost", 1, 1, 2, 2, 1, 2, 3);
  ghost.hidden = true;
  for (auto& record : testing::Group("Folder", {inner, ghost})) doc.layers.push_back(std::move(record));
  doc.layers.push_back(testing::SolidLayer("Top", 2, 0, 2, 2, 200, 100, 50));
  const std::vector<uint8_t> bytes = testing::WritePsd(doc);
  auto read = PsdDocument::Read(bytes);
  EXPECT_TRUE(read.ok()) << read.error();
  return std::make_unique<PsdDocument>(std::move(read).value());
}

std::vector<std::string> Names(const engine::GameObject& object) {
  std::vector<std::string> names;
  for (const engine::GameObject* child : object.children()) names.push_back(child->name());
  return names;
}

UIPSDViewer& MakeViewer(engine::testing::TestWorld& world, float scale) {
  engine::GameObject& object = world.Create("Viewer");
  engine::RectTransform& rect = engine::RectTransform::Of(object);
  rect.SetAnchoredPosition({100, 50});
  rect.SetLocalScale({scale, scale, 1});
  return object.AddComponent<UIPSDViewer>();
}

TEST(UIPSDViewer, BuildsOneRectanglePerLayerCentredWhereTheLayerLiesInTheDocument) {
  struct Expected {
    const char* path;
    float x, y, width, height;
    bool active;
  };
  // Document bottom-left at (98, 48) before scaling about the tool's centre (100, 50).
  const std::vector<Expected> expected = {
      {"Back", 99, 51, 2, 2, true},           {"Folder", 98, 52, 0, 0, true}, {"Folder/Inner", 101, 49, 2, 2, true},
      {"Folder/Ghost", 100, 50, 2, 2, false}, {"Top", 101, 51, 2, 2, true},
  };
  for (float scale : {1.0f, 2.0f}) {
    engine::testing::TestWorld world;
    UIPSDViewer& viewer = MakeViewer(world, scale);
    viewer.psd = Sample();
    viewer.CreateTextures();
    engine::GameObject& tool = viewer.gameObject();
    EXPECT_EQ(viewer.rectTransform->rect().size(), (engine::Vector2{4, 4}));
    ASSERT_EQ(Names(tool), (std::vector<std::string>{"Back", "Folder", "Top"}));
    ASSERT_EQ(Names(*tool.children()[1]), (std::vector<std::string>{"Inner", "Ghost"}));
    for (const Expected& e : expected) {
      const std::string path = e.path;
      const engine::GameObject* object = path.rfind("Folder/", 0) == 0
                                             ? tool.children()[1]->children()[path == "Folder/Inner" ? 0 : 1]
                                             : tool.children()[path == "Back"     ? 0
                                                               : path == "Folder" ? 1
                                                                                  : 2];
      auto* rect = dynamic_cast<engine::RectTransform*>(&object->transform());
      ASSERT_NE(rect, nullptr) << path;
      const engine::Vector3 centre = rect->position();
      EXPECT_FLOAT_EQ(centre.x, 100 + (e.x - 100) * scale) << path << " at scale " << scale;
      EXPECT_FLOAT_EQ(centre.y, 50 + (e.y - 50) * scale) << path << " at scale " << scale;
      EXPECT_EQ(rect->rect().size(), (engine::Vector2{e.width, e.height})) << path;
      EXPECT_EQ(object->activeSelf(), e.active) << path;
      EXPECT_EQ(object->GetComponent<engine::Image>() != nullptr, path != "Folder") << path;
    }
    EXPECT_EQ(viewer.sprites.size(), 4u);
    const auto* back = tool.children()[0]->GetComponent<engine::Image>();
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back->sprite(), nullptr);
    EXPECT_EQ(back->sprite()->pixels,
              (std::vector<uint8_t>{10, 20, 30, 255, 10, 20, 30, 255, 10, 20, 30, 255, 10, 20, 30, 255}));
  }
}

TEST(UIPSDViewer, RebuildingReplacesTheTreeAndDestroyingOrUnloadingLeavesNothing) {
  engine::testing::TestWorld world;
  UIPSDViewer& viewer = MakeViewer(world, 1);
  viewer.CreateTextures();  // no document: nothing
  EXPECT_TRUE(viewer.gameObject().children().empty());

  viewer.psd = Sample();
  viewer.CreateTextures();
  viewer.CreateTextures();
  EXPECT_EQ(Names(viewer.gameObject()), (std::vector<std::string>{"Back", "Folder", "Top"}));
  EXPECT_EQ(viewer.sprites.size(), 4u);

  viewer.DestoryTextures();
  EXPECT_TRUE(viewer.gameObject().children().empty());
  EXPECT_TRUE(viewer.sprites.empty());

  viewer.createTexture = false;
  viewer.CreateTextures();
  EXPECT_EQ(Names(viewer.gameObject()), (std::vector<std::string>{"Back", "Folder", "Top"}));
  EXPECT_EQ(viewer.gameObject().GetComponentInChildren<engine::Image>(true), nullptr);
  EXPECT_TRUE(viewer.sprites.empty());

  viewer.LoadDocument();  // only releases
  EXPECT_EQ(viewer.psd, nullptr);
  viewer.CreateTextures();
  EXPECT_TRUE(viewer.gameObject().children().empty());
}

TEST(UIPSDViewer, ImagesShareThePlaneLimitWithThePlanesAndALayerPastItKeepsOnlyItsRectangle) {
  PsdTestDocument doc;
  doc.width = doc.height = 300;
  // Four planes of 300 x 300 each: 360,000 bytes of planes and 360,000 of image per layer.
  doc.layers.push_back(testing::SolidLayer("First", 0, 0, 300, 300, 1, 2, 3));
  doc.layers.push_back(testing::SolidLayer("Second", 0, 0, 300, 300, 4, 5, 6));
  PsdLimits limits;
  limits.maxPlaneBytes = 1'200'000;  // the planes leave 480,000: room for one image
  const std::vector<uint8_t> bytes = testing::WritePsd(doc);
  auto read = PsdDocument::Read(bytes, limits);
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(read->planeBytes, 720'000);

  engine::testing::TestWorld world;
  UIPSDViewer& viewer = MakeViewer(world, 1);
  viewer.psd = std::make_unique<PsdDocument>(std::move(read).value());
  viewer.CreateTextures();
  ASSERT_EQ(Names(viewer.gameObject()), (std::vector<std::string>{"First", "Second"}));
  EXPECT_NE(viewer.gameObject().children()[0]->GetComponent<engine::Image>(), nullptr);
  EXPECT_EQ(viewer.gameObject().children()[1]->GetComponent<engine::Image>(), nullptr);
  EXPECT_EQ(viewer.sprites.size(), 1u);
  EXPECT_TRUE(world.log().Contains(engine::LogLevel::Warning,
                                   "UIPSDViewer: 1 layers are shown without their pixels: with them the preview would "
                                   "take more than 1200000 bytes of pixels"));
  // A rebuild starts from the whole budget again.
  world.log().Clear();
  viewer.CreateTextures();
  EXPECT_EQ(viewer.sprites.size(), 1u);
  EXPECT_EQ(world.log().Count(engine::LogLevel::Warning), 1u);
}

// Groups nested deeper than any design: each inside the one before, shown or hidden as its record says.
TEST(UIPSDViewer, DeeplyNestedGroupsBuildOneInsideTheOther) {
  PsdTestDocument doc;
  constexpr int kDepth = 400;
  std::vector<PsdTestLayer> inner = {testing::SolidLayer("Leaf", 1, 1, 2, 2, 9, 9, 9)};
  for (int i = 0; i < kDepth; ++i) inner = testing::Group("G" + std::to_string(i), std::move(inner), true, i == 0);
  doc.layers = std::move(inner);
  auto read = PsdDocument::Read(testing::WritePsd(doc));
  ASSERT_TRUE(read.ok()) << read.error();
  engine::testing::TestWorld world;
  UIPSDViewer& viewer = MakeViewer(world, 1);
  viewer.psd = std::make_unique<PsdDocument>(std::move(read).value());
  viewer.CreateTextures();
  const engine::GameObject* at = &viewer.gameObject();
  int depth = 0;
  while (!at->children().empty()) {
    ASSERT_EQ(at->children().size(), 1u);
    at = at->children()[0];
    ++depth;
  }
  EXPECT_EQ(depth, kDepth + 1);
  EXPECT_EQ(at->name(), "Leaf");
  EXPECT_NE(at->GetComponent<engine::Image>(), nullptr);
  EXPECT_FALSE(at->parent()->activeSelf());  // the innermost group is hidden, its leaf with it
  EXPECT_FALSE(at->activeInHierarchy());
  // The leaf lies where the document puts it: centred at (2, 2) from the top left of a 4 x 4 document.
  auto* rect = dynamic_cast<engine::RectTransform*>(&at->transform());
  ASSERT_NE(rect, nullptr);
  EXPECT_FLOAT_EQ(rect->position().x, 100);
  EXPECT_FLOAT_EQ(rect->position().y, 50);
}

// A 1 x 2 layer: the top pixel red 1, green 2, blue 3, the bottom 4, 5, 6; the fourth and fifth planes
// (user mask, transparency) as given.
PsdLayer TwoPixels(int planes, float opacity, uint8_t fourth, uint8_t fifth) {
  PsdLayer layer;
  layer.name = "Pixels";
  layer.width = 1;
  layer.height = 2;
  layer.opacity = opacity;
  layer.hasImage = true;
  auto plane = [](int16_t id, std::vector<uint8_t> data) {
    PsdChannel channel;
    channel.id = id;
    channel.width = 1;
    channel.height = 2;
    channel.data = std::move(data);
    return channel;
  };
  layer.channels = {plane(0, {1, 4}), plane(1, {2, 5}), plane(2, {3, 6})};
  if (planes == 4) layer.channels.push_back(plane(-1, {fourth, fourth}));
  if (planes == 5) {
    layer.channels.push_back(plane(-2, {fourth, fourth}));
    layer.channels.push_back(plane(-1, {fifth, fifth}));
  }
  return layer;
}

TEST(UIPSDViewer, TexturesFlipTheRowsAndTakeAlphaFromTheOpacityRoundedHalfToEven) {
  struct Case {
    int planes;
    float opacity;
    uint8_t fourth, fifth;
    uint8_t alpha;
  };
  const std::vector<Case> cases = {
      {3, 1.0f, 0, 0, 255},    {3, 0.5f, 0, 0, 128},    // 127.5 to the even 128
      {4, 1.0f, 200, 0, 200},  {4, 0.5f, 255, 0, 128},  // 127.5
      {4, 0.5f, 1, 0, 0},      {4, 0.5f, 3, 0, 2},      // 0.5, 1.5
      {4, 0.5f, 5, 0, 2},      {4, 0.25f, 10, 0, 2},    // 2.5, 2.5
      {4, 0.3f, 100, 0, 30},   {4, 128 / 255.0f, 255, 0, 128},
      {5, 1.0f, 10, 201, 201}, {5, 0.5f, 10, 7, 4},  // the fifth byte (transparency), 3.5
  };
  for (const Case& c : cases) {
    const LayerTexture texture = UIPSDViewer::GetTexture2D(TwoPixels(c.planes, c.opacity, c.fourth, c.fifth));
    const std::string label = std::to_string(c.planes) + " planes, opacity " + std::to_string(c.opacity);
    EXPECT_EQ(texture.format, c.planes == 3 ? LayerTexture::Format::Rgb24 : LayerTexture::Format::Argb32) << label;
    ASSERT_EQ(texture.width, 1);
    ASSERT_EQ(texture.height, 2);
    // Bottom row first.
    EXPECT_EQ(texture.pixels, (std::vector<uint8_t>{4, 5, 6, c.alpha, 1, 2, 3, c.alpha})) << label;
    // The sprite keeps rows top first, and a 24-bit texture shows no transparency.
    const uint8_t shown = c.planes == 3 ? 255 : c.alpha;
    EXPECT_EQ(texture.MakeSprite("s")->pixels, (std::vector<uint8_t>{1, 2, 3, shown, 4, 5, 6, shown})) << label;
  }
}

}  // namespace
}  // namespace qylvane
