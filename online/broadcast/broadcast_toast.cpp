/*
 * Fetches, schedules and plays the ticker's broadcasts. Sync waits for a user and fetches, and
 * Rebuild turns the answer into the list sorted by due time; Play takes entries from its front,
 * waits for their time, awaits the display and puts repeating ones back. Two tokens steer this:
 * one ends a play run, the other cuts short the display on screen, and playingLock_ keeps a new
 * run waiting until the old one has let go. Update cancels both when toasts are switched off and
 * starts a new run when they return.
 */
#include "online/broadcast/broadcast_toast.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/app/game_manager.h"
#include "core/text/multi_language_service.h"
#include "engine/core/runtime.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/scene/scene_loader.h"
#include "online/request/request_layer_services.h"
#include "online/server/qylvane_server.h"
#include "online/session/account_control.h"
#include "ui/text/text_scroll_control.h"
#include "ui/toasts/toast_control.h"
#include "ui/tween/tween_info.h"
#include "ui/tween/tween_manager.h"

namespace qylvane {
namespace {

using std::chrono::milliseconds;

std::string Padded(int64_t value, int digits) {
  std::string text = std::to_string(value);
  // Pads but does not cut: with 2 digits, 7 becomes "07" and 123 stays "123".
  if (static_cast<int>(text.size()) < digits) text.insert(0, static_cast<size_t>(digits) - text.size(), '0');
  return text;
}

}  // namespace

struct BroadcastToast::Statics {
  engine::Ref<BroadcastToast> instance;
  // Nothing clears it: every ticker fetches when it starts.
  bool needSync = true;
};

BroadcastToast::Statics& BroadcastToast::statics() { return engine::Runtime::Current().Get<Statics>(); }

BroadcastToast* BroadcastToast::Instance() {
  engine::Runtime* runtime = engine::Runtime::CurrentOrNull();
  // Find instead of Get, with a null check on the runtime, so asking for the ticker also works
  // when there is no runtime.
  Statics* s = runtime ? runtime->Find<Statics>() : nullptr;
  return s ? s->instance.Get() : nullptr;
}

BroadcastToast& BroadcastToast::Install() {
  if (BroadcastToast* existing = Instance()) return *existing;
  RegisterTemplate();
  if (!TweenManager::Instance()) engine::GameObject::Create("TweenManager").AddComponent<TweenManager>();
  engine::GameObject* object = engine::Instantiate(kTemplate);
  return *object->GetComponent<BroadcastToast>();
}

void BroadcastToast::Sync() {
  BroadcastToast* ticker = Instance();
  if (!ticker) {
    statics().needSync = true;
    return;
  }
  // A fetch that is still waiting for the login or the reply also serves this call.
  if (ticker->syncing_) return;
  ticker->StartSync();
}

std::string BroadcastToast::SyncId() {
  BroadcastToast* ticker = Instance();
  return ticker ? ticker->syncId_ : std::string();
}

engine::LocalDateTime BroadcastToast::Now() {
  return engine::Runtime::Current().Get<engine::Time>().wallClock().LocalNow();
}

std::optional<engine::LocalDateTime> BroadcastToast::DueTime(const BroadcastInfo& broadcast,
                                                             engine::LocalDateTime now) {
  if (broadcast.endTime <= now) return std::nullopt;
  // The start may already be past, in which case Play shows the broadcast at once.
  if (broadcast.isCountdown || broadcast.interval <= 0 || broadcast.startTime >= now) return broadcast.startTime;
  const double since = std::chrono::duration<double>(now - broadcast.startTime).count();
  // Rounds up to the next repetition counted from the start. With start 12:00:00, interval 60 and
  // now 12:02:30, since is 150, n is 3 and the due time is 12:03:00; an end at 12:03:00 or earlier
  // gives none.
  const auto n = static_cast<int64_t>(std::ceil(since / broadcast.interval));
  // In 64 bits: a long interval times many repetitions passes the 32-bit range.
  const engine::LocalDateTime due = broadcast.startTime + std::chrono::seconds(int64_t{broadcast.interval} * n);
  if (due >= broadcast.endTime) return std::nullopt;
  return due;
}

std::string BroadcastToast::TimeText(milliseconds remaining, int hourDigits, int minuteDigits) {
  // Rounds down to whole seconds, and a negative time counts as 0. For example 3725900 ms with 1
  // hour digit and 2 minute digits gives "1:02:05".
  const int64_t total = std::max<int64_t>(0, remaining.count() / 1000);
  const int64_t seconds = total % 60;
  const int64_t minutes = (total / 60) % 60;
  std::string text;
  if (hourDigits > 0) text = Padded(total / 3600, hourDigits) + ":";
  return text + Padded(minutes, minuteDigits) + ":" + Padded(seconds, 2);
}

void BroadcastToast::Start() {
  Statics& s = statics();
  if (s.instance && s.instance.Get() != this) engine::Destroy(&s.instance->gameObject());
  s.instance = this;
  // Kept directly rather than through the scene manager, so a logout leaves it in place.
  if (!gameObject().parent()) engine::DontDestroyOnLoad(gameObject());
  RequestLayerServices& hooks = RequestLayerServices::Current();
  // The hooks capture no ticker but look up the current one at each call, so they still work after
  // a newer ticker replaces this one.
  hooks.broadcastSyncId = [] { return BroadcastToast::SyncId(); };
  hooks.broadcastSync = [] { BroadcastToast::Sync(); };
  if (s.needSync) Sync();
}

void BroadcastToast::StartSync() {
  syncing_ = true;
  // If the routine cannot start, the flag must be taken back, or every later Sync on this ticker
  // would return early.
  if (!StartRoutine(WaitForUserThenFetch(), kSyncRoutine).IsValid()) syncing_ = false;
}

engine::Routine BroadcastToast::WaitForUserThenFetch() {
  engine::WaitUntil loggedIn([] {
    AccountControl* account = AccountControl::Instance();
    return account && account->user;
  });
  co_await loggedIn;
  // The reply can arrive after the ticker is gone, so the callbacks hold a Ref and test it before
  // touching a member.
  engine::Ref<BroadcastToast> self = this;
  QylvaneServer::GetBroadcasts(
      [self](const GetBroadcastsResult& result) {
        if (!self) return;
        self->syncing_ = false;
        self->syncId_ = result.syncId;
        self->Rebuild(result.broadcasts);
      },
      [self](const QylvaneServer::ErrorResult&) {
        // A failed fetch leaves the list and the sync id as they were; a later Sync can try again.
        if (self) self->syncing_ = false;
      });
}

void BroadcastToast::Rebuild(const std::vector<BroadcastInfo>& broadcasts) {
  broadcastList_.clear();
  std::set<std::string, std::less<>> received;
  const engine::LocalDateTime now = Now();
  for (const BroadcastInfo& broadcast : broadcasts) {
    // Recorded before the due check, so a broadcast now on display is not cut short just because
    // it has no further showing.
    received.insert(broadcast.broadcastId);
    if (std::optional<engine::LocalDateTime> due = DueTime(broadcast, now)) Insert({broadcast, *due});
  }
  StartPlay(!received.contains(playingBroadcastId_));
}

void BroadcastToast::Insert(Entry entry) {
  // At equal due times every normal broadcast goes before every countdown, each kind in arrival order.
  const bool countdown = entry.broadcast.isCountdown;
  auto at = std::find_if(broadcastList_.begin(), broadcastList_.end(), [&](const Entry& e) {
    return e.due > entry.due || (!countdown && e.due == entry.due && e.broadcast.isCountdown);
  });
  broadcastList_.insert(at, std::move(entry));
}

void BroadcastToast::StartPlay(bool cutShort) { StartRoutine(Play(cutShort), kPlayRoutine); }

void BroadcastToast::EndRun() {
  playingBroadcastId_.clear();
  // Cleared before the unlock: the waiting run stores its own token once it has the lock, and this
  // must not wipe it.
  playCancellationTokenSource_.reset();
  playingLock_.Unlock();
}

engine::Routine BroadcastToast::Play(bool cutShort) {
  if (blocking_) co_return;
  // Cancelling only the run lets the broadcast on display finish; the run then sees its token and
  // ends. With cutShort the display is cancelled too and goes straight to hiding.
  if (playCancellationTokenSource_) playCancellationTokenSource_->Cancel();
  if (cutShort && broadcastCancellationTokenSource_) broadcastCancellationTokenSource_->Cancel();
  while (playingLock_.Locked()) co_await engine::NextFrame{};
  // The lock is not held yet, so this exit needs no EndRun.
  if (broadcastList_.empty()) co_return;
  playingLock_.Lock();
  const Token run = std::make_shared<CancellationTokenSource>();
  playCancellationTokenSource_ = run;
  while (!broadcastList_.empty()) {
    const engine::LocalDateTime now = Now();
    while (!broadcastList_.empty() && broadcastList_.front().broadcast.endTime < now) broadcastList_.pop_front();
    if (broadcastList_.empty()) break;
    // The front and the clock are read anew each frame, because Rebuild can refill or empty the
    // list during the wait.
    while (!run->cancelled && !broadcastList_.empty() && Now() < broadcastList_.front().due)
      co_await engine::NextFrame{};
    if (run->cancelled || broadcastList_.empty()) {
      EndRun();
      co_return;
    }
    // A copy, since Rebuild may clear the list while the display is awaited.
    const Entry entry = broadcastList_.front();
    playingBroadcastId_ = entry.broadcast.broadcastId;
    engine::Routine display = entry.broadcast.isCountdown
                                  ? ShowCountdown(entry.broadcast.message, entry.broadcast.endTime)
                                  : ShowNormal(entry.broadcast.message);
    co_await std::move(display);
    // A cancelled run leaves the list alone. After a Rebuild the front belongs to the new plan,
    // and after a block the interrupted broadcast stays in front to be shown again.
    if (run->cancelled) {
      EndRun();
      co_return;
    }
    playingBroadcastId_.clear();
    if (!broadcastList_.empty()) broadcastList_.pop_front();
    if (!entry.broadcast.isCountdown && entry.broadcast.interval > 0) {
      // Planned from the broadcast's start, not from the end of this showing, so repetitions do
      // not drift: with interval 60, start 12:00:00 and a display lasting until 12:00:08, the next
      // is due at 12:01:00.
      if (std::optional<engine::LocalDateTime> due = DueTime(entry.broadcast, Now())) Insert({entry.broadcast, *due});
    }
  }
  EndRun();
}

engine::Routine BroadcastToast::WaitGameTime(double seconds, Token token) {
  double waited = 0;
  while (waited < seconds && !token->cancelled) {
    co_await engine::NextFrame{};
    waited += GameManager::DeltaTime();
  }
}

engine::Routine BroadcastToast::ShowNormal(std::string message) {
  if (countdownRect) countdownRect->gameObject().SetActive(false);
  if (scrollTextRect) scrollTextRect->SetSizeDelta({-40, 0});
  struct Progress {
    bool scrolled = false;
    bool fits = false;
  };
  // Shared with the marquee's callbacks, which outlive this display.
  const auto progress = std::make_shared<Progress>();
  if (scrollTextControl) {
    scrollTextControl->OnTextScrollEnd = [progress] { progress->scrolled = true; };
    scrollTextControl->OnTextDontNeedScroll = [progress] { progress->fits = true; };
    // The marquee starts (and later signals) only for a text other than the one it shows: one equal
    // to what a cut-short display left behind is set anew from the empty text.
    scrollTextControl->SetText("");
    scrollTextControl->SetText(message);
  }
  // No marquee, or nothing to show (an empty message): no signal will come, so there is nothing to
  // wait for but the reading time.
  if (!scrollTextControl || scrollTextControl->Text().empty()) progress->fits = true;
  if (showAnim) showAnim->Replay();
  const Token display = std::make_shared<CancellationTokenSource>();
  // Published so that Play and Update can cut this display short; Hide clears it again.
  broadcastCancellationTokenSource_ = display;
  while (!progress->scrolled && !progress->fits && !display->cancelled) co_await engine::NextFrame{};
  if (!display->cancelled) {
    engine::Routine settle = WaitGameTime(1.0, display);
    co_await std::move(settle);
    // A text that fits never moves, so it gets 2 seconds more, 3 in all, to be read.
    if (progress->fits && !display->cancelled) {
      engine::Routine read = WaitGameTime(2.0, display);
      co_await std::move(read);
    }
  }
  engine::Routine hide = Hide();
  co_await std::move(hide);
}

engine::Routine BroadcastToast::ShowCountdown(std::string message, engine::LocalDateTime endTime) {
  using namespace std::chrono_literals;
  // The added second makes TimeText's rounding down act as rounding up: 9.3 s before the end gives
  // 10.3 s and reads "0:10". It also makes r reach 1 s exactly at the end time.
  const auto remaining = [endTime] { return std::chrono::duration_cast<milliseconds>(endTime - Now()) + 1s; };
  milliseconds r = remaining();
  // With less than 4 s really left nothing is shown; the wait lasts until half a second past the
  // end, so 3 s left gives r = 4 s and a wait of 3.5 s.
  if (r < 5s) {
    co_await engine::WaitSeconds(static_cast<double>((r - 500ms).count()) / 1000.0);
    co_return;
  }
  // Keeps the first text from changing almost at once. At 65.1 s it would read "1:05" for only 0.2
  // s; lowered to 64.6 s it reads "1:04" from the start, and the next tick, 0.7 s later, still
  // finds 64.4 s.
  if (r.count() % 1000 < 200) r -= 500ms;
  int hourDigits = 0;
  int minuteDigits = 1;
  std::string placeholder = "0:00";
  const int64_t hours = std::chrono::duration_cast<std::chrono::hours>(r).count();
  if (hours >= 1) {
    // Counts the decimal digits of the hours: 123 hours give 3 and the placeholder "000:00:00".
    // The count stays fixed for the whole display, so fewer hours are padded with zeros.
    hourDigits = static_cast<int>(std::floor(std::log10(static_cast<double>(hours)))) + 1;
    minuteDigits = 2;
    placeholder = std::string(static_cast<size_t>(hourDigits), '0') + ":00:00";
  } else if (r >= 10min) {
    minuteDigits = 2;
    placeholder = "00:00";
  }
  // The box is measured once, with zeros, so it does not twitch as the digits change.
  float width = 0;
  if (countdownRect) countdownRect->gameObject().SetActive(true);
  if (countdownText) {
    countdownText->SetText(MultiLanguageService::FormatLocaleText(kRemainingTimeKey, {placeholder}));
    width = countdownText->preferredWidth();
  }
  if (countdownRect) countdownRect->SetSizeWithCurrentAnchors(0, width + 100);
  // The message area gives up what the box takes: a time text 160 wide makes a box of 260 and a
  // size delta of -275.
  if (scrollTextRect) scrollTextRect->SetSizeDelta({-115 - width, 0});
  if (scrollTextControl) scrollTextControl->SetText(message);
  SetTimeText(r, hourDigits, minuteDigits);
  if (showAnim) showAnim->Replay();
  const Token display = std::make_shared<CancellationTokenSource>();
  broadcastCancellationTokenSource_ = display;
  while (r > 1s && !display->cancelled) {
    // Sleeps until just past the next change of second: 64.4 s waits 0.5 s and leaves about 63.9
    // s, which reads "1:03". Since r is then taken from the clock again, errors in the frame times
    // do not add up.
    engine::Routine tick = WaitGameTime(static_cast<double>(r.count() % 1000) / 1000.0 + 0.1, display);
    co_await std::move(tick);
    if (display->cancelled) break;
    r = remaining();
    SetTimeText(r, hourDigits, minuteDigits);
  }
  engine::Routine hide = Hide();
  co_await std::move(hide);
}

engine::Routine BroadcastToast::Hide() {
  const float duration = hideAnim ? hideAnim->duration : 0.0f;
  if (hideAnim) hideAnim->Replay();
  // The text is emptied only after the hide animation's duration, so it stays readable while the
  // bar leaves.
  co_await engine::WaitSeconds(duration);
  if (scrollTextControl) scrollTextControl->SetText("");
  broadcastCancellationTokenSource_.reset();
}

void BroadcastToast::SetTimeText(milliseconds remaining, int hourDigits, int minuteDigits) {
  if (!countdownText) return;
  countdownText->SetText(
      MultiLanguageService::FormatLocaleText(kRemainingTimeKey, {TimeText(remaining, hourDigits, minuteDigits)}));
}

void BroadcastToast::Update() {
  const bool allowed = ToastControl::AllowShowToast();
  // blocking_ lets each change act once instead of every frame. It is set before the cancels, and
  // Play returns at once while it is set.
  if (!allowed && !blocking_) {
    blocking_ = true;
    if (playCancellationTokenSource_) playCancellationTokenSource_->Cancel();
    if (broadcastCancellationTokenSource_) broadcastCancellationTokenSource_->Cancel();
  } else if (allowed && blocking_) {
    blocking_ = false;
    // The new run waits for the lock if the interrupted display is still hiding.
    StartPlay(true);
  }
}

}  // namespace qylvane
