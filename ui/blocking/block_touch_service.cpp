#include "ui/blocking/block_touch_service.h"

#include "core/app/game_clock.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "ui/blocking/touch_blocker.h"
#include "ui/events/frame_delay.h"
#include "ui/navigation/bottom_bar.h"

namespace qylvane {

namespace {

// Every timed block holds under this one name: each gives back exactly what it took.
const char kTimedHold = 0;

engine::Behaviour* LiveHost() {
  engine::Behaviour* host = GameClock::Current().host();
  if (host && host->gameObject().activeInHierarchy()) return host;
  engine::Log::Error("Timed block refused: no active app root to count it on");
  return nullptr;
}

}  // namespace

void BlockTouchService::Block(double seconds) {
  engine::Behaviour* host = LiveHost();
  if (!host) return;
  TouchBlocker::Block(false, &kTimedHold);
  BottomBar::BackLock().Lock();
  FrameDelay::Start(*host, seconds, [] {
    TouchBlocker::Release(false, &kTimedHold);
    BottomBar::BackLock().Unlock();
  });
}

void BlockTouchService::BlockBack(double seconds) {
  engine::Behaviour* host = LiveHost();
  if (!host) return;
  BottomBar::BackLock().Lock();
  FrameDelay::Start(*host, seconds, [] { BottomBar::BackLock().Unlock(); });
}

}  // namespace qylvane
