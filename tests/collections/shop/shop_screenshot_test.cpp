// The user shop drawn at the 1080 x 1920 reference size: the regular list with one entry sold
// (collections_shop.png) and the newcomer shop over its hint (collections_shop_newcomer.png); the
// checks read the buy button, the sold cover and the refresh bar.
#include <gtest/gtest.h>

#include <memory>

#include "collections/bio/collections_bio_tab_control.h"
#include "collections/shop/collections_shop_tab_control.h"
#include "engine/backend/sdl/sdl_canvas_renderer.h"
#include "engine/backend/sdl/sdl_text_measurer.h"
#include "engine/testing/software_render_target.h"
#include "engine/ui/text_measurer_service.h"
#include "tests/collections/collections_world.h"
#include "tests/support/screenshot.h"
#include "ui/kit/theme.h"

namespace qylvane {
namespace {

using namespace std::chrono;
using engine::testing::SoftwareRenderTarget;
using testing::CollectionsWorld;

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;

struct Picture {
  // After the world: the measurer is a service of its runtime.
  void UseFonts() {
    if (auto created = engine::SdlTextMeasurer::Create()) {
      fonts = (*created)->fonts();
      engine::Runtime::Current().Get<engine::TextMeasurerService>().Set(
          std::shared_ptr<engine::TextMeasurer>(std::move(created).value()));
    }
  }
  SDL_Color Pixel(const std::string& path, float dx, float dy) {
    engine::GameObject* object = CollectionsWorld::Find(path);
    EXPECT_TRUE(object) << path;
    if (!object) return {};
    const auto corners = engine::RectTransform::Of(*object).WorldCorners();
    auto c = target.ReadPixel(static_cast<int>(corners[0].x + dx), kHeight - 1 - static_cast<int>(corners[0].y + dy));
    EXPECT_TRUE(c);
    return c.value_or(SDL_Color{});
  }
  static bool Near(SDL_Color c, engine::Color want, float dim = 1) {
    return SoftwareRenderTarget::Near(c, static_cast<int>(want.r * dim * 255 + 0.5f),
                                      static_cast<int>(want.g * dim * 255 + 0.5f),
                                      static_cast<int>(want.b * dim * 255 + 0.5f), 12);
  }
  void Save(const char* file) {
    engine::SdlDraw draw(target.renderer(), fonts);
    engine::SdlCanvasRenderer renderer(draw);
    renderer.Draw();
    const auto saved = testing::SaveScreenshot(target.renderer(), file);
    EXPECT_TRUE(saved.ok()) << saved.error();
  }
  SoftwareRenderTarget target{kWidth, kHeight};
  std::shared_ptr<engine::SdlFontSet> fonts;
};

void Open(CollectionsWorld& w) {
  CollectionsBioTabControl::SetCardWriter([](const std::string&, const std::string&) {});
  ASSERT_TRUE(w.Enter());
  ASSERT_TRUE(w.Tap("Tab.shop"));
  w.world.StepFor(0.8);
}

TEST(ShopPicture, TheListWithASoldEntry) {
  Picture picture;
  ASSERT_TRUE(picture.target.ok()) << picture.target.error();
  CollectionsWorld w;
  w.user->getItems = {{"altIllustration.lumen.1", 1}};
  UserShopInfo info;
  info.shop = {{"illustration.lumen", 300, false},
               {"bio.bright;bio.lights", 2, true},
               {"altIllustration.lumen.1", 500, false},
               {"layout.tide", 3, true},
               {"illustration.emberline", 400, false}};
  info.refreshDateTime = w.world.wallClock().LocalNow() + hours(7) + minutes(12);
  CollectionsShopTabControl::SetUserShopInfo(info);
  picture.UseFonts();
  Open(w);
  picture.Save("collections_shop.png");
  const kit::Theme& theme = kit::Theme::Game();
  EXPECT_TRUE(Picture::Near(picture.Pixel("Contents/Shop/List/Content/Item0/Buy", 4, 4), theme.colours.accent))
      << "the buy button";
  EXPECT_TRUE(Picture::Near(picture.Pixel("Contents/Shop/List/Content/Item2", 3, 3), theme.colours.panel, 0.65f))
      << "the sold entry under its cover";
  EXPECT_TRUE(Picture::Near(picture.Pixel("Contents/Shop/List/Content/RefreshBar", 6, 6), theme.colours.panel))
      << "the bar";
}

TEST(ShopPicture, TheNewcomerShop) {
  Picture picture;
  ASSERT_TRUE(picture.target.ok()) << picture.target.error();
  CollectionsWorld w;
  w.user->getItems = {{"layout.dusk", 1}};
  UserShopInfo info;
  info.newcomerShop = {
      {"illustration.fl05", 120, false}, {"illustration.fl20", 120, false},    {"layout.dusk", 2, true},
      {"layout.aurora", 2, true},        {"bio.steady;bio.sparks", 80, false}, {"bio.drifting;bio.tides", 80, false}};
  info.enableNewcomerFeature = true;
  info.refreshDateTime = w.world.wallClock().LocalNow() + hours(7);
  CollectionsShopTabControl::SetUserShopInfo(info);
  picture.UseFonts();
  Open(w);
  picture.Save("collections_shop_newcomer.png");
  EXPECT_TRUE(CollectionsWorld::Shown("Contents/Shop/List/Content/NewcomerHint"));
  EXPECT_TRUE(Picture::Near(picture.Pixel("Contents/Shop/List/Content/Newcomer/Slots/Item0/Buy", 4, 4),
                            kit::Theme::Game().colours.accent));
}

}  // namespace
}  // namespace qylvane
