/*
 * Takes an input lock and starts a delay on the app root that gives it back. The host is checked
 * before the lock is taken, so a refused call leaves input as it was.
 */
#include "ui/blocking/block_touch_service.h"

#include <memory>

#include "core/app/game_clock.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "ui/events/frame_delay.h"
#include "ui/kit/input_lock.h"

namespace qylvane {

namespace {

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
  // The callback shares ownership of the lock, which keeps it alive after this method returns
  // until the delay releases it.
  auto lock = std::make_shared<kit::InputLock>(kit::InputLock::Take());
  FrameDelay::Start(*host, seconds, [lock] { lock->Release(); });
}

void BlockTouchService::BlockBack(double seconds) {
  engine::Behaviour* host = LiveHost();
  if (!host) return;
  auto lock = std::make_shared<kit::InputLock>(kit::InputLock::BackOnly());
  FrameDelay::Start(*host, seconds, [lock] { lock->Release(); });
}

}  // namespace qylvane
