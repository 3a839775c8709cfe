// The ticker bar above every screen: it fetches the game server's broadcasts once a user is logged in,
// keeps them in a list sorted by the time each is due next, and plays them one after another. A normal
// broadcast scrolls its message once through the bar; a countdown shows its message beside a
// remaining-time box that ticks every second until its end. While toasts are switched off (a level is
// played) it stops, and starts again from its list when they are back.
//
// One ticker serves the process: a starting ticker destroys the older one and is kept across scene
// loads. The request layer sends `SyncId` with every request and calls `Sync` when told the list is
// out of date.
#pragma once

#include <chrono>
#include <list>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/text/date_time.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "online/broadcast/broadcast_info.h"
#include "ui/blocking/multi_lock.h"
#include "ui/kit/sorting_layers.h"

namespace qylvane {

class TextScrollControl;
class TweenInfo;

class BroadcastToast : public engine::Behaviour {
 public:
  static constexpr const char* kTemplate = "BroadcastToast";
  static constexpr const char* kPlayRoutine = "Play";
  static constexpr const char* kSyncRoutine = "Sync";
  static constexpr const char* kRemainingTimeKey = "system.notificationRemainingTime";
  // Over the screens, under the popups (900) and the toasts.
  static constexpr int kSortOrder = kit::SortingLayers::Order(kit::SortingLayer::Ticker);
  // The bar, in reference units.
  static constexpr float kBarHeight = 84;

  // One planned showing: the broadcast and when it is due.
  struct Entry {
    BroadcastInfo broadcast;
    engine::LocalDateTime due;
  };

  // Scene data.
  engine::Ref<TweenInfo> showAnim;
  engine::Ref<TweenInfo> hideAnim;  // its duration is waited out after each broadcast
  engine::Ref<engine::RectTransform> countdownRect;
  engine::Ref<engine::Text> countdownText;
  engine::Ref<engine::RectTransform> scrollTextRect;
  engine::Ref<TextScrollControl> scrollTextControl;

  // The current ticker; null when none has started.
  static BroadcastToast* Instance();
  // The ticker on an object of its own built from its template: the app's start-up call. Returns the
  // current one when there is one.
  static BroadcastToast& Install();
  // Registers the template with engine::Templates.
  static void RegisterTemplate();

  // Fetch and re-plan; without a ticker only marks the fetch for the next one to start.
  static void Sync();
  // The current ticker's sync id; empty without a ticker.
  static std::string SyncId();

  // When the broadcast is due next as seen at `now`: none when it has ended or its next repetition
  // would fall at or after its end.
  static std::optional<engine::LocalDateTime> DueTime(const BroadcastInfo& broadcast, engine::LocalDateTime now);
  // The remaining-time text: "m:ss" or "h:mm:ss", with `hourDigits` (0: no hours) and `minuteDigits`
  // the least digits of each.
  static std::string TimeText(std::chrono::milliseconds remaining, int hourDigits, int minuteDigits);

  // For tests and diagnostics.
  const std::list<Entry>& broadcastList() const { return broadcastList_; }
  const std::string& playingBroadcastId() const { return playingBroadcastId_; }
  bool syncing() const { return syncing_; }
  bool blocking() const { return blocking_; }
  bool playing() const { return playingLock_.Locked(); }

  // Empties the list and fills it from a fetch's broadcasts, then starts a new play run that cuts the
  // broadcast on display short when the fetch no longer has it.
  void Rebuild(const std::vector<BroadcastInfo>& broadcasts);

 protected:
  void Start() override;
  void Update() override;

 private:
  struct Statics;
  static Statics& statics();
  // Requested once; every routine that holds it ends at its next step.
  struct CancellationTokenSource {
    bool cancelled = false;
    void Cancel() { cancelled = true; }
  };
  using Token = std::shared_ptr<CancellationTokenSource>;

  static engine::LocalDateTime Now();
  void StartSync();
  engine::Routine WaitForUserThenFetch();
  void Insert(Entry entry);
  void StartPlay(bool cutShort);
  engine::Routine Play(bool cutShort);
  void EndRun();
  engine::Routine ShowNormal(std::string message);
  engine::Routine ShowCountdown(std::string message, engine::LocalDateTime endTime);
  engine::Routine Hide();
  // Counts the game's frame delta; ends early when the token is cancelled.
  static engine::Routine WaitGameTime(double seconds, Token token);
  void SetTimeText(std::chrono::milliseconds remaining, int hourDigits, int minuteDigits);

  Token broadcastCancellationTokenSource_;
  std::list<Entry> broadcastList_;
  MultiLock playingLock_;
  std::string syncId_;
  std::string playingBroadcastId_;
  Token playCancellationTokenSource_;
  bool syncing_ = false;
  bool blocking_ = false;
};

}  // namespace qylvane
