// The card screens drawn at the 1080 x 1920 reference size into a software target and saved under
// build/<preset>/screenshots/: a card of the shadow layout (qylcard_ember.png), the player bar over a
// menu-coloured screen (player_bar.png), its own card shown (player_bar_card.png) and the card holder's
// all-cards page (card_holder.png). The checks read a few pixels of each.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "cards/bar/player_bar_control.h"
#include "cards/bar/player_bar_template.h"
#include "cards/card/qylcard_control.h"
#include "cards/holder/card_holder_control.h"
#include "engine/backend/sdl/sdl_canvas_renderer.h"
#include "engine/backend/sdl/sdl_text_measurer.h"
#include "engine/core/templates.h"
#include "engine/testing/software_render_target.h"
#include "engine/ui/text_measurer_service.h"
#include "tests/cards/cards_world.h"
#include "tests/support/screenshot.h"
#include "ui/kit/node.h"

namespace qylvane {
namespace {

using engine::testing::SoftwareRenderTarget;
using testing::CardsWorld;

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;

struct Pictures : ::testing::Test {
  SoftwareRenderTarget target{kWidth, kHeight};
  CardsWorld w;
  std::shared_ptr<engine::SdlFontSet> fonts;

  Pictures() {
    if (auto created = engine::SdlTextMeasurer::Create()) {
      fonts = (*created)->fonts();
      engine::Runtime::Current().Get<engine::TextMeasurerService>().Set(
          std::shared_ptr<engine::TextMeasurer>(std::move(created).value()));
    }
    // The menu's screen under the bar.
    kit::Node screen(w.world.Create("Menu"));
    screen.ScreenCanvas(kit::SortingLayer::Screen);
    screen.Image("Fill", kit::Fill(), {0.16f, 0.22f, 0.34f, 1});
  }
  void Save(const char* file) {
    engine::SdlDraw draw(target.renderer(), fonts);
    engine::SdlCanvasRenderer renderer(draw);
    renderer.Draw();
    const auto saved = testing::SaveScreenshot(target.renderer(), file);
    ASSERT_TRUE(saved.ok()) << saved.error();
  }
  SDL_Color Pixel(float x, float yFromTop) {
    auto c = target.ReadPixel(static_cast<int>(x), static_cast<int>(yFromTop));
    EXPECT_TRUE(c);
    return c.value_or(SDL_Color{});
  }
  static bool Plain(SDL_Color c, SDL_Color of) { return SoftwareRenderTarget::Near(c, of.r, of.g, of.b, 6); }
};

TEST_F(Pictures, AShadowCardOfAStaticSet) {
  ASSERT_TRUE(target.ok()) << target.error();
  kit::Node holder(w.world.Create("CardStage"));
  holder.ScreenCanvas(kit::SortingLayer::Screen);
  kit::Node stage = holder.Child("Stage", kit::Centre({}, {1385, 2078}));
  stage.rect().SetLocalScale({0.75f, 0.75f, 1});
  engine::GameObject* card = engine::Instantiate("qylcard.ember", &stage.object());
  ASSERT_TRUE(card);
  auto* view = card->GetComponent<QylcardControl>();
  ASSERT_TRUE(view);
  // A card that is not the player's own, as an exchange shows one.
  OwnQylcardInfo other = CardsWorld::Exchanged(3, "Lantern Keeper#77", "2026-03-01 10:00:00", "layout.ember");
  w.world.Step();
  view->ToOwnedCard(other, true, false);
  view->EnableSpecialEffect();
  ASSERT_TRUE(w.world.StepUntil([&] { return view->bgAssetRef() && view->bgAssetRef()->IsDone(); }, 300));
  view->LoadHiResImage();
  ASSERT_TRUE(
      w.world.StepUntil([&] { return view->hiResLayoutAssetRef() && view->hiResLayoutAssetRef()->IsDone(); }, 300));
  w.world.StepFor(0.5);
  Save("qylcard_ember.png");
  EXPECT_EQ(view->usernameText->text(), "Lantern Keeper");
  EXPECT_EQ(view->bioText->text(), "Steady Spark Keeper");
  // The card covers the middle of the screen; the menu shows beside it.
  EXPECT_TRUE(Plain(Pixel(20, 960), {41, 56, 87, 255}));
  EXPECT_FALSE(Plain(Pixel(540, 500), {41, 56, 87, 255}));
}

TEST_F(Pictures, TheBarAndItsOwnCard) {
  ASSERT_TRUE(target.ok()) << target.error();
  CardsWorld::TutorialSeen();
  auto* bar = engine::Instantiate(PlayerBarTemplate::kKey)->GetComponent<PlayerBarControl>();
  ASSERT_TRUE(bar);
  w.world.Step();
  ASSERT_TRUE(w.world.StepUntil([&] { return bar->avatarLoader->Sprite() && bar->bgLoader->Sprite(); }, 300));
  w.world.StepFor(0.3);
  Save("player_bar.png");
  // The bar over the top; the menu below it.
  EXPECT_FALSE(Plain(Pixel(540, 100), {41, 56, 87, 255}));
  EXPECT_TRUE(Plain(Pixel(540, 1000), {41, 56, 87, 255}));

  w.user->ownQylcards.qylcards = {CardsWorld::Exchanged(4, "Ivo", "2026-03-14 10:00:00", "layout.tide")};
  ASSERT_TRUE(w.Tap("PlayerBar/Bar"));
  ASSERT_TRUE(w.world.StepUntil([] { return CardsWorld::TouchCount() == 0; }, 400));
  w.world.StepFor(0.5);
  Save("player_bar_card.png");
  EXPECT_FALSE(Plain(Pixel(20, 1000), {41, 56, 87, 255})) << "dimmed under the card";
}

TEST_F(Pictures, TheCardHolder) {
  ASSERT_TRUE(target.ok()) << target.error();
  CardHolderControl::SetOwnCardsSync([] {});
  w.GiveOwnedCards();
  CardsWorld::TutorialSeen();
  auto* bar = engine::Instantiate(PlayerBarTemplate::kKey)->GetComponent<PlayerBarControl>();
  w.world.Step();
  bar->OpenCardHolder();
  ASSERT_TRUE(CardHolderControl::Instance());
  ASSERT_TRUE(w.world.StepUntil([] { return CardsWorld::TouchCount() == 0; }, 600));
  w.world.StepFor(0.5);
  Save("card_holder.png");
  EXPECT_FALSE(Plain(Pixel(540, 1000), {41, 56, 87, 255})) << "the holder covers the menu";
}

}  // namespace
}  // namespace qylvane
