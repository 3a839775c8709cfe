/*
 * Builds the ticker's test world and moves its wall clock and frames together, so that due times
 * and animations agree. The clock and the remaining-time text are set before the ticker is
 * installed, and one plain UI frame then lets it start without moving the wall clock.
 */
#include "tests/online/broadcast/ticker_world.h"

#include "core/text/multi_language_service.h"
#include "ui/text/text_scroll_control.h"

namespace qylvane::tickertest {

TickerWorld::TickerWorld() {
  ui.world.wallClock().Set(kNow);
  MultiLanguageService::LoadText("system.notificationRemainingTime=Time left: {0}\n");
  ticker = &BroadcastToast::Install();
  ui.Step();
}

engine::LocalDateTime TickerWorld::Now() { return ui.world.wallClock().LocalNow(); }

void TickerWorld::Step(double dt) {
  ui.world.wallClock().Advance(std::chrono::duration_cast<engine::LocalDateTime::duration>(Seconds(dt)));
  ui.world.Step(dt);
}

void TickerWorld::StepFor(double seconds) {
  // The small slack keeps a rounding error from adding a frame; a part frame still counts whole,
  // so 0.3 s takes 20 steps of 1/64.
  for (double t = 0; t < seconds - 1e-9; t += kDt) Step();
}

bool TickerWorld::StepUntil(const std::function<bool()>& done, double seconds) {
  for (double t = 0; t < seconds; t += kDt) {
    if (done()) return true;
    Step();
  }
  return done();
}

std::string TickerWorld::CountdownText() const { return ticker->countdownText->text(); }

float TickerWorld::BarY() const {
  return engine::RectTransform::Of(*ticker->scrollTextRect->gameObject().parent()).anchoredPosition().y;
}

std::string TickerWorld::MarqueeText() const { return ticker->scrollTextControl->Text(); }

}  // namespace qylvane::tickertest
