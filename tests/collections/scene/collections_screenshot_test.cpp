// The collections scene drawn at the 1080 x 1920 reference size, saved as build/<preset>/screenshots/
// collections_achievements.png and collections_bio.png; the checks read the current tab button, a
// row's new-item dot and the saved title's cell.
#include <gtest/gtest.h>

#include <memory>

#include "collections/bio/collections_bio_tab_control.h"
#include "core/save/save_management.h"
#include "engine/backend/sdl/sdl_canvas_renderer.h"
#include "engine/backend/sdl/sdl_text_measurer.h"
#include "engine/testing/software_render_target.h"
#include "engine/ui/text_measurer_service.h"
#include "tests/collections/collections_world.h"
#include "tests/support/screenshot.h"
#include "ui/kit/theme.h"

namespace qylvane {
namespace {

using engine::testing::SoftwareRenderTarget;
using testing::CollectionsWorld;

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;

TEST(CollectionsPicture, TheAchievementsAndTheBioTitles) {
  SoftwareRenderTarget target(kWidth, kHeight);
  ASSERT_TRUE(target.ok()) << target.error();
  CollectionsWorld w;
  std::shared_ptr<engine::SdlFontSet> fonts;
  if (auto created = engine::SdlTextMeasurer::Create()) {
    fonts = (*created)->fonts();
    engine::Runtime::Current().Get<engine::TextMeasurerService>().Set(
        std::shared_ptr<engine::TextMeasurer>(std::move(created).value()));
  }
  engine::SdlDraw draw(target.renderer(), fonts);
  engine::SdlCanvasRenderer renderer(draw);
  CollectionsBioTabControl::SetCardWriter([&w](const std::string& a, const std::string& b) {
    w.user->qylcard.bioId1 = a;
    w.user->qylcard.bioId2 = b;
  });
  w.user->getOwnAchievements = {{"firstClear", "2026-12-20 18:00:00"},
                                {"firstFullCombo", "2026-12-24 20:15:00"},
                                {"achievement.graduate", "12/26/2026 10:00:00"}};
  w.user->getItems = {{"bio.bright.1", 1}, {"bio.lights.2", 1}, {"bio.tides.2", 1}};
  SaveManagement::Current().SaveBool(SaveManagement::GetNewItemKey("achievement.graduate", "u-1"), true);
  SaveManagement::Current().SaveBool(SaveManagement::GetNewItemKey("bio.tides.2", "u-1"), true);
  ASSERT_TRUE(w.Enter());
  const kit::Theme& theme = kit::Theme::Game();
  const auto pixel = [&](const std::string& path, float dx, float dy) {
    engine::GameObject* object = CollectionsWorld::Find(path);
    EXPECT_TRUE(object) << path;
    if (!object) return SDL_Color{};
    const auto corners = engine::RectTransform::Of(*object).WorldCorners();
    auto c = target.ReadPixel(static_cast<int>(corners[0].x + dx), kHeight - 1 - static_cast<int>(corners[0].y + dy));
    EXPECT_TRUE(c);
    return c.value_or(SDL_Color{});
  };
  const auto near = [](SDL_Color c, engine::Color want) {
    return SoftwareRenderTarget::Near(c, static_cast<int>(want.r * 255 + 0.5f), static_cast<int>(want.g * 255 + 0.5f),
                                      static_cast<int>(want.b * 255 + 0.5f), 12);
  };

  renderer.Draw();
  const auto first = testing::SaveScreenshot(target.renderer(), "collections_achievements.png");
  ASSERT_TRUE(first.ok()) << first.error();
  EXPECT_TRUE(near(pixel("Tab.achievement", 6, 6), theme.colours.accent)) << "the current tab's button";
  EXPECT_TRUE(near(pixel("Contents/Achievement/List/Content/Row2/NewDot", 15, 15), theme.colours.danger))
      << "the new achievement's dot";

  ASSERT_TRUE(w.Tap("Tab.bio"));
  w.world.StepFor(0.6);
  renderer.Draw();
  const auto second = testing::SaveScreenshot(target.renderer(), "collections_bio.png");
  ASSERT_TRUE(second.ok()) << second.error();
  EXPECT_TRUE(near(pixel("Tab.bio", 6, 6), theme.colours.accent));
  EXPECT_TRUE(near(pixel("Contents/Bio/List/Content/Row0/Left", 6, 6), theme.colours.goldCore)) << "the saved title";
}

}  // namespace
}  // namespace qylvane
