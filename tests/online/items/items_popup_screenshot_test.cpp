// The items-received panel after a large grant on the 1080 x 1920 reference screen, drawn into a
// software target once every tile has popped in and saved as build/<preset>/screenshots/
// items_popup_overflow.png: eight tiles (a track with its demo-pack cover, dots, coins, art, a layout,
// a bio) and the ninth saying how many more.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/assets/addressable_image_loader.h"
#include "engine/assets/asset_system.h"
#include "engine/assets/catalogue_provider.h"
#include "engine/backend/sdl/sdl_image_decoder.h"
#include "engine/backend/sdl/sdl_text_measurer.h"
#include "engine/testing/software_render_target.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_measurer_service.h"
#include "tests/online/items/items_popup_world.h"
#include "tests/support/screenshot.h"

namespace qylvane {
namespace {

using engine::testing::SoftwareRenderTarget;
using Type = VisibleItemType;

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;

TEST(ItemsPopupScreenshot, EightTilesAndTheOverflowCountOverTheDimmedScreen) {
  itemstest::ItemsPopupWorld w;
  SoftwareRenderTarget target(kWidth, kHeight);
  ASSERT_TRUE(target.ok()) << target.error();
  std::shared_ptr<engine::SdlFontSet> fonts;
  if (auto measurer = engine::SdlTextMeasurer::Create()) {
    fonts = (*measurer)->fonts();
    engine::Runtime::Current().Get<engine::TextMeasurerService>().Set(
        std::shared_ptr<engine::TextMeasurer>(std::move(measurer).value()));
  }
  engine::InstallSdlImageDecoder();
  auto pack = engine::CatalogueProvider::Open(std::filesystem::path(QV_BINARY_DIR) / "content" / "pack");
  ASSERT_TRUE(pack.ok()) << "the demo pack is not built: " << pack.error();
  w.ui.world.runtime().Get<engine::AssetSystem>().SetProvider(
      std::shared_ptr<engine::AssetProvider>(std::move(pack).value()));
  engine::Canvas& screen = w.ui.MakeCanvas("screen");
  w.ui.PlaceImage(screen.gameObject(), "blue", {0, 0, kWidth, kHeight}, {0.1f, 0.3f, 0.5f, 1});

  GetItemDispControl& panel = w.Panel();
  std::vector<VisibleItemInfo> items = {{Type::Track, "lumen", 1},
                                        {Type::Dot, "Dots", 300},
                                        {Type::Coin, "Coins", 2},
                                        {Type::Illustration, "Art\nLumen", 1},
                                        {Type::Layout, "Qylcard Layout", 2},
                                        {Type::Bio, "Bio", 1},
                                        {Type::Dot, "Dots", 200}};
  for (int i = 0; i < 6; ++i) items.emplace_back(Type::Illustration, "Art\nNo. " + std::to_string(i + 2), 1);
  panel.Show(items, {0.95f, 0.7f, 0.25f, 1}, {0.22f, 0.25f, 0.36f, 1});
  ASSERT_EQ(panel.tiles().size(), 9u);
  EXPECT_EQ(panel.tiles()[8]->overflowText->text(), "+4");
  ASSERT_TRUE(w.ui.world.StepUntil([&] { return panel.tiles()[0]->trackCoverLoader->Sprite() != nullptr; }, 200))
      << "the cover did not load";
  w.ui.world.StepFor(2.0);

  testing::DrawCanvases(target.renderer(), fonts);
  const auto saved = testing::SaveScreenshot(target.renderer(), "items_popup_overflow.png");
  ASSERT_TRUE(saved.ok()) << saved.error();

  const auto pixel = [&](float x, float y) {
    auto c = target.ReadPixel(static_cast<int>(x), kHeight - 1 - static_cast<int>(y));
    EXPECT_TRUE(c);
    return c.value_or(SDL_Color{});
  };
  // The screen beside the panel is dimmed to 30 %; the title band takes the title colour.
  EXPECT_TRUE(SoftwareRenderTarget::Near(pixel(10, 10), 8, 23, 38, 10));
  const auto title =
      engine::RectTransform::Of(
          *itemstest::ItemsPopupWorld::Find(*itemstest::ItemsPopupWorld::Find(panel.gameObject(), "Panel"), "Title"))
          .WorldCorners();
  EXPECT_TRUE(SoftwareRenderTarget::Near(pixel(title[0].x + 10, title[0].y + 10), 242, 178, 64, 10));
  // Every tile is in, with the tile colour at its lower left corner.
  for (const auto& tile : panel.tiles()) {
    const auto corners = engine::RectTransform::Of(tile->gameObject()).WorldCorners();
    EXPECT_TRUE(SoftwareRenderTarget::Near(pixel(corners[0].x + 4, corners[0].y + 4), 56, 64, 92, 10))
        << tile->gameObject().name();
  }
  // The cover is a picture, not the plain white of an empty image.
  const auto cover = engine::RectTransform::Of(*panel.tiles()[0]->track).WorldCorners();
  int coloured = 0;
  for (float y = cover[0].y + 5; y < cover[2].y - 5; y += 8)
    for (float x = cover[0].x + 5; x < cover[2].x - 5; x += 8) {
      const SDL_Color c = pixel(x, y);
      if (!(c.r > 240 && c.g > 240 && c.b > 240)) ++coloured;
    }
  EXPECT_GT(coloured, 100);
}

}  // namespace
}  // namespace qylvane
