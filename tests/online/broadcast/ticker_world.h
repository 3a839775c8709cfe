// A test world for the ticker: the 1080 x 1920 UI world with the ticker built from its template, the
// wall clock pinned to a fixed local time and stepped together with the frames, and broadcasts made
// relative to that time.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "engine/text/date_time.h"
#include "online/broadcast/broadcast_info.h"
#include "online/broadcast/broadcast_toast.h"
#include "tests/engine/ui/ui_fixture.h"

namespace qylvane::tickertest {

using namespace std::chrono_literals;
using Seconds = std::chrono::duration<double>;

// 2026-03-01 12:00:00 as a local date-time.
inline const engine::LocalDateTime kNow =
    engine::LocalDateTime(std::chrono::sys_days(std::chrono::year(2026) / std::chrono::March / 1)) + 12h;

// A broadcast whose start and end are given in seconds from kNow.
inline BroadcastInfo Broadcast(std::string id, double startIn, double endIn, int interval = 0, bool countdown = false,
                               std::string message = "") {
  BroadcastInfo b;
  b.broadcastId = std::move(id);
  b.message = message.empty() ? "Notice " + b.broadcastId : std::move(message);
  b.startTime = kNow + std::chrono::duration_cast<engine::LocalDateTime::duration>(Seconds(startIn));
  b.endTime = kNow + std::chrono::duration_cast<engine::LocalDateTime::duration>(Seconds(endIn));
  b.interval = interval;
  b.isCountdown = countdown;
  return b;
}

inline std::vector<std::string> Ids(const BroadcastToast& ticker) {
  std::vector<std::string> ids;
  for (const BroadcastToast::Entry& e : ticker.broadcastList()) ids.push_back(e.broadcast.broadcastId);
  return ids;
}

struct TickerWorld {
  static constexpr double kDt = 1.0 / 64;

  engine::uitest::UiWorld ui;
  BroadcastToast* ticker = nullptr;

  TickerWorld();

  engine::LocalDateTime Now();
  // Advances the wall clock with the frame clock, one frame of kDt at a time.
  void Step(double dt = kDt);
  void StepFor(double seconds);
  // Steps until the predicate holds; false after `seconds` of stepping.
  bool StepUntil(const std::function<bool()>& done, double seconds);
  std::string CountdownText() const;
  std::string MarqueeText() const;
  // The bar's offset from the top edge: 0 when in view.
  float BarY() const;
};

}  // namespace qylvane::tickertest
