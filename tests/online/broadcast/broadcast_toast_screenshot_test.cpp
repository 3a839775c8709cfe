// The ticker over a screen on the 1080 x 1920 reference screen, drawn into a software target and saved
// as build/<preset>/screenshots/broadcast_ticker_scroll.png (a long message halfway through its scroll)
// and broadcast_ticker_countdown.png (a countdown with its remaining-time box at the right end).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/backend/sdl/sdl_text_measurer.h"
#include "engine/testing/software_render_target.h"
#include "engine/ui/text_measurer_service.h"
#include "online/broadcast/broadcast_toast.h"
#include "tests/online/broadcast/ticker_world.h"
#include "tests/support/screenshot.h"
#include "ui/text/text_scroll_control.h"

namespace qylvane {
namespace {

using engine::testing::SoftwareRenderTarget;
using namespace tickertest;

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;
constexpr int kBar = static_cast<int>(BroadcastToast::kBarHeight);

struct Shot {
  SoftwareRenderTarget target{kWidth, kHeight};
  std::shared_ptr<engine::SdlFontSet> fonts;

  Shot() {
    if (auto measurer = engine::SdlTextMeasurer::Create()) {
      fonts = (*measurer)->fonts();
      engine::Runtime::Current().Get<engine::TextMeasurerService>().Set(
          std::shared_ptr<engine::TextMeasurer>(std::move(measurer).value()));
    }
  }
  void Draw(const char* file) {
    SDL_SetRenderDrawColor(target.renderer(), 0, 0, 0, 255);
    SDL_RenderClear(target.renderer());
    testing::DrawCanvases(target.renderer(), fonts);
    const auto saved = testing::SaveScreenshot(target.renderer(), file);
    EXPECT_TRUE(saved.ok()) << saved.error();
  }
  SDL_Color Pixel(int x, int y) {
    auto c = target.ReadPixel(x, y);
    EXPECT_TRUE(c);
    return c.value_or(SDL_Color{});
  }
  // Light pixels (text) in rows top..bottom and columns left..right, rows from the top.
  int Lit(int left, int right, int top, int bottom) {
    int lit = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x)
        if (Pixel(x, y).r > 200 && Pixel(x, y).g > 200) ++lit;
    return lit;
  }
};

TEST(BroadcastToastScreenshot, ALongMessageScrollsAcrossTheTopAndACountdownShowsItsBox) {
  TickerWorld w;
  Shot shot;
  ASSERT_TRUE(shot.target.ok()) << shot.target.error();
  // The screen under the ticker: a blue page with a pale card.
  engine::Canvas& screen = w.ui.MakeCanvas("screen");
  w.ui.PlaceImage(screen.gameObject(), "page", {0, 0, kWidth, kHeight}, {0.1f, 0.3f, 0.5f, 1});
  w.ui.PlaceImage(screen.gameObject(), "card", {90, 1100, 900, 500}, {0.75f, 0.8f, 0.88f, 1});

  const std::string message =
      "Scheduled maintenance on Sunday from 02:00 to 04:00: the shop and the mailbox will be closed, "
      "and every player gets 300 dots afterwards.";
  w.ticker->Rebuild({Broadcast("long", -10, 3600, 0, false, message)});
  w.StepFor(3.0);  // a second waiting, two scrolling
  ASSERT_EQ(w.ticker->playingBroadcastId(), "long");
  shot.Draw("broadcast_ticker_scroll.png");
  // The dark bar across the top, the page under it.
  const SDL_Color bar = shot.Pixel(kWidth / 2, 4);
  EXPECT_LT(bar.r + bar.g + bar.b, 3 * 50);
  EXPECT_TRUE(SoftwareRenderTarget::Near(shot.Pixel(kWidth / 2, kBar + 40), 26, 77, 128, 12));
  // The text fills the message area and stays inside its soft edges.
  EXPECT_GT(shot.Lit(60, kWidth - 60, 10, kBar - 10), 2000) << "no text in the bar";
  EXPECT_EQ(shot.Lit(0, 18, 0, kBar), 0) << "text left of the message area";
  EXPECT_EQ(shot.Lit(0, kWidth, kBar + 2, kBar + 60), 0) << "text below the bar";

  // Cut short by a fetch that has only a countdown: 1 h 35 min to go.
  w.ticker->Rebuild({Broadcast("cd", -10, 95 * 60 + 0.5, 0, true, "The spring event ends soon")});
  w.StepFor(1.0);
  ASSERT_EQ(w.ticker->playingBroadcastId(), "cd");
  EXPECT_TRUE(w.CountdownText().starts_with("Time left: 1:34:")) << w.CountdownText();
  shot.Draw("broadcast_ticker_countdown.png");
  const float box = w.ticker->countdownRect->rect().width;
  // The accent box at the right end with its light text, the message to its left.
  const int boxLeft = kWidth - 8 - static_cast<int>(box);
  EXPECT_GT(shot.Lit(boxLeft, kWidth - 8, 10, kBar - 10), 300) << "no time in the box";
  const SDL_Color accent = shot.Pixel(boxLeft + 6, kBar / 2);
  EXPECT_GT(accent.b, accent.r + 60) << "no box";
  EXPECT_GT(shot.Lit(20, boxLeft - 20, 10, kBar - 10), 1000) << "no message beside the box";
}

}  // namespace
}  // namespace qylvane
