/*
 * Follows one preview from having no source to having a measured length, as a routine that yields
 * frame by frame. A clip with nothing to download skips the bar and only waits for its length;
 * otherwise the bar eases along with the load until both load and length are done. Failures let go
 * of the input lock first and then show a popup. The callbacks in the view and source are tested
 * before use, so a caller may leave them empty.
 */
#include "songselect/lock/preview_length.h"

#include "core/app/game_manager.h"
#include "engine/assets/asset_system.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "online/session/account_control.h"
#include "songselect/panel/song_info_rules.h"
#include "ui/kit/input_lock.h"
#include "ui/navigation/bottom_bar.h"
#include "ui/popups/window_canvas_control.h"

namespace qylvane {

namespace {

// Without a popup canvas the confirm step runs directly, so the failure is still marked and the
// panel still goes back.
void ShowLoadFailedPopup(const std::function<void()>& failed) {
  auto confirm = [failed](int32_t) {
    if (failed) failed();
    BottomBar::InvokeBack();
  };
  WindowCanvasControl* popups = WindowCanvasControl::Instance();
  if (!popups) {
    confirm(0);
    return;
  }
  popups->LocalizedPopupWindow("resource.downloadFailedTitle", "resource.downloadFailedNetwork", confirm, 0);
}

void ShowSizeQueryFailedPopup() {
  // The song selection answers this popup by going back to the first scene, keeping the login.
  auto backToFirstScene = [](int32_t) {
    if (AccountControl* account = AccountControl::Instance()) account->BackToFirstScene();
  };
  WindowCanvasControl* popups = WindowCanvasControl::Instance();
  if (!popups) {
    backToFirstScene(0);
    return;
  }
  popups->LocalizedPopupWindow("system.error", "system.networkError", backToFirstScene, 0, std::string("0"));
}

}  // namespace

void PreviewLength::Ease(const View& view, float target) {
  fill = SongInfoRules::EaseTowards(fill, target);
  if (view.setFill) view.setFill(fill);
}

// The view's callback is copied into the popup's confirm, which may run after this routine has
// ended.
engine::Routine PreviewLength::FailAfterPopup(const View& view, bool hideBar) {
  ShowLoadFailedPopup(view.loadFailed);
  if (hideBar && view.showLoading) view.showLoading(false);
  co_await engine::WaitSeconds(kFailedWait);
}

engine::Routine PreviewLength::Run(Source from, View view) {
  // Lives as long as the routine's frame, so normal ends give it back by themselves. The failure
  // paths release it by hand because the popup needs touches to be confirmed.
  kit::InputLock lock = kit::InputLock::Take();
  const auto current = [&from]() -> AddressableAudioSource* { return from.source ? from.source() : nullptr; };
  // The preview's source comes with the song; without one the wait is bounded, not for ever.
  for (double waited = 0; !current() || current()->Clip().empty(); waited += GameManager::DeltaTime()) {
    if (waited > kSourceWaitSeconds) {
      engine::Log::Warning("The locked-song panel found no preview source for its song");
      lock.Release();
      co_await FailAfterPopup(view, false);
      co_return;
    }
    co_await engine::NextFrame();
  }
  // Held as a reference that can be tested, because the source may be destroyed during the later
  // waits; those loops check it each time.
  engine::Ref<AddressableAudioSource> source = current();
  auto size = engine::Runtime::Current().Get<engine::AssetSystem>().provider().GetDownloadSize(source->Clip());
  {
    engine::WaitUntil answered([size] { return size.IsDone(); });
    co_await answered;
  }
  if (size.Status() != engine::AsyncStatus::Succeeded) {
    lock.Release();
    ShowSizeQueryFailedPopup();
    co_return;
  }
  const auto measured = [&from] { return from.timeString ? from.timeString() : std::string(); };
  // Nothing left to download, so only the measuring is waited for, at most kLengthWaitSeconds.
  if (size.Result() <= 0) {
    for (double allow = kLengthWaitSeconds; measured().empty(); allow -= GameManager::DeltaTime()) {
      if (allow < 0) {
        lock.Release();
        co_await FailAfterPopup(view, false);
        co_return;
      }
      co_await engine::NextFrame();
    }
    if (view.showLength) view.showLength(measured());
    co_return;
  }

  if (view.showLoading) view.showLoading(true);
  co_await engine::WaitSeconds(kRingLeadSeconds);
  while (source && source->LoadProgress() < 0.999f && !source->IsFailed()) {
    // Subtracting 1 moves the display value onto the bar's scale: 0.25 becomes a fill of -0.75.
    Ease(view, SongInfoRules::MapToDisplay(source->LoadProgress()) - 1);
    co_await engine::NextFrame();
  }
  {
    // Progress can pass 0.999 before the load is finished, so completion is waited for separately.
    // A vanished source also ends the wait and is then treated as a failure.
    engine::WaitUntil loaded([source] { return !source || source->IsDone(); });
    co_await loaded;
  }
  if (!source || source->IsFailed()) {
    lock.Release();
    co_await FailAfterPopup(view, true);
    co_return;
  }
  for (double allow = kLengthWaitSeconds; measured().empty(); allow -= GameManager::DeltaTime()) {
    if (allow < 0) {
      lock.Release();
      co_await FailAfterPopup(view, true);
      co_return;
    }
    Ease(view, SongInfoRules::MapToDisplay(source ? source->LoadProgress() : 1.0f) - 1);
    co_await engine::NextFrame();
  }
  if (view.showLength) view.showLength(measured());
  // The length is already shown while the bar catches up. The loop stops within 0.001 of full, and
  // the fill is then set to exactly 0.
  while (fill < -0.001f) {
    Ease(view, 0);
    co_await engine::NextFrame();
  }
  fill = 0;
  if (view.setFill) view.setFill(fill);
  if (view.showLoading) view.showLoading(false);
  co_await engine::WaitSeconds(kSettleWait);
}

}  // namespace qylvane
