/*
 * SetData points the panel at a tile's lock and fills in the song, Update watches for a press on
 * the purchase button, and Purchase then runs the hold as a routine, stepping hold_ each frame and
 * drawing it through ShowCounts. purchasing_ ties them together: while it is set, Update starts no
 * second hold and RefreshPurchaseDisplay leaves the counting labels alone, so each way out of the
 * routine has to clear it. The buying itself is left to the tile's lock, whose answer the routine
 * waits for.
 */
#include "songselect/lock/unlock_song_info_control.h"

#include <cstdio>
#include <memory>
#include <utility>

#include "core/app/game_manager.h"
#include "core/app/simple_coroutine.h"
#include "core/text/multi_language_service.h"
#include "engine/core/runtime.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/rect_transform.h"
#include "online/payment/payment_service.h"
#include "ui/blocking/touch_blocker.h"
#include "ui/kit/bound.h"
#include "ui/kit/input_lock.h"
#include "ui/kit/node.h"
#include "ui/kit/theme.h"
#include "ui/popups/window_canvas_control.h"
#include "ui/popups/window_stack.h"

namespace qylvane {

namespace {

// Adding and removing the listener both pass this name, so the two calls must keep using the same
// one.
constexpr const char* kPurchasedListener = "UnlockSongInfoControl.RefreshPurchaseDisplay";

// An unset scene reference is skipped, here and in the helpers below, so a layout may leave parts
// out.
void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
  if (text) text->SetText(value);
}

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

void Play(const engine::Ref<TweenOneShootControl>& tween) {
  if (tween) tween->Play();
}

void Stop(const engine::Ref<TweenOneShootControl>& tween) {
  if (tween) tween->Stop();
}

void PlayFromStart(const engine::Ref<AddressableAudioSource>& sound) {
  if (!sound) return;
  sound->SetStartTime(0);
  sound->Play();
}

// A touch anywhere on the screen counts, so a finger that slides off the button keeps the hold
// going.
bool AnyTouch() {
  for (const engine::Touch& touch : engine::Runtime::Current().Get<engine::Input>().Touches())
    if (touch.InProgress()) return true;
  return false;
}

}  // namespace

void UnlockSongInfoControl::Awake() {
  unlockText_ = MultiLanguageService::GetLocaleText("purchase.unlock");
  notEnoughText_ = MultiLanguageService::GetLocaleText("levelSelect.notEnough");
}

void UnlockSongInfoControl::OnEnable() {
  PaymentService::AddOnProductPurchased(this, kPurchasedListener,
                                        kit::Bound(*this, &UnlockSongInfoControl::RefreshPurchaseDisplay));
}

void UnlockSongInfoControl::OnDisable() {
  PaymentService::RemoveOnProductPurchased(this, kPurchasedListener);
  // Going inactive ends the panel's routines (their pairs given back with them): no hold runs on.
  purchasing_ = false;
  hold_.Reset();
}

// The price or hint is refreshed on every call, even for the song already shown; the texts and the
// length routine have their own conditions further down.
void UnlockSongInfoControl::SetData(LevelItem& levelItem, bool forceLoad) {
  purchasableSongControl_ = levelItem.gameObject().GetComponentInChildren<PurchasableSongControl>(true);
  RefreshPurchaseDisplay();
  const Level* level = levelItem.level.get();
  if (!level) return;
  const int32_t series = level->levelInfo ? level->levelInfo->seriesIndex : -1;
  if (songLength) {
    engine::RectTransform::Of(songLength->gameObject())
        .SetAnchoredPosition(series < 0 ? engine::Vector2{145, 0} : engine::Vector2{172, 155});
  }
  SetShown(seriesButton, series >= 0);
  if (seriesBanner) {
    char key[32];
    // Pads to five digits, so series 3 asks for "seriesBanner.00003"; without a series the code is
    // set to an empty string instead.
    std::snprintf(key, sizeof key, "seriesBanner.%05d", static_cast<int>(series));
    seriesBanner->SetCode(series < 0 ? std::string() : std::string(key));
  }
  // Ends a not-enough text still waiting to be turned back, so it cannot write to the button after
  // the panel has moved on.
  if (buttonText_.IsRunning()) StopRoutine(buttonText_);
  // A song shown again keeps its texts and its length, unless its last length load failed: then
  // showing it again is the retry.
  if (level->id == lastLevelId_ && !lastLoadFailed_ && !forceLoad) return;
  lastLevelId_ = level->id;
  lastLoadFailed_ = false;
  SetText(musicName, level->musicInfo ? level->musicInfo->musicName : level->id);
  SetText(songArtist, level->musicInfo ? level->musicInfo->artist : std::string());
  ShowDifficulties(*level);
  if (forceLoad) return;
  SetText(songLength, "...");
  // Two length routines would write to the same label and bar, so the earlier song's is stopped
  // first.
  if (lengthRoutine_.IsRunning()) StopRoutine(lengthRoutine_);
  length_.fill = -1;
  PreviewLength::View view;
  view.showLength =
      kit::Bound(*this, [](UnlockSongInfoControl& panel, const std::string& text) { SetText(panel.songLength, text); });
  view.showLoading =
      kit::Bound(*this, [](UnlockSongInfoControl& panel, bool shown) { SetShown(panel.loadingAnim, shown); });
  // The fill runs from -1 to 0 and is shifted by one for the image: -1 draws an empty bar, -0.25
  // draws 0.75 and 0 a full one.
  view.setFill = kit::Bound(*this, [](UnlockSongInfoControl& panel, float fill) {
    if (panel.loadingProgressCircle) panel.loadingProgressCircle->SetFillAmount(fill + 1);
  });
  view.loadFailed = kit::Bound(*this, [](UnlockSongInfoControl& panel) { panel.lastLoadFailed_ = true; });
  lengthRoutine_ = StartRoutine(length_.Run(host.preview, std::move(view)), "GetLength");
}

void UnlockSongInfoControl::ShowDifficulties(const Level& level) {
  engine::GameObject* row = difficultyRow.Get();
  if (!row) return;
  // Walks a copy of the child list, so destroying a child cannot disturb the iteration.
  for (engine::GameObject* old : std::vector<engine::GameObject*>(row->children())) engine::Destroy(old);
  const kit::Theme& theme = kit::Theme::Game();
  // The tabs share 840 units: three charts give slots of 280, with tabs 260 wide at 10, 290 and
  // 570. No charts gives 0 rather than a division by zero.
  const float width = level.chartInfos.empty() ? 0 : 840.0f / static_cast<float>(level.chartInfos.size());
  kit::Node tabs(*row);
  for (size_t i = 0; i < level.chartInfos.size(); ++i) {
    ChartInfo& chart = *level.chartInfos[i]->chartInfo;
    kit::Node tab =
        tabs.Image("Difficulty." + chart.level, kit::Left({static_cast<float>(i) * width + 10, 0}, {width - 20, 110}),
                   theme.colours.quiet);
    tab.Label("Label", kit::Fill(), theme.Plain(40), chart.level + " " + chart.DifficultyText());
  }
}

// Runs on SetData, on a purchase event and at the end of a hold; during a hold it returns at once,
// since the labels then show the running count.
void UnlockSongInfoControl::RefreshPurchaseDisplay() {
  PurchasableSongControl* shownLock = purchasableSongControl_.Get();
  if (!shownLock || purchasing_) return;
  if (PaymentService::OwnedProduct(shownLock->ProductInfo().id)) {
    // Dropped before closing, so a refresh set off by closeInfo finds no lock and stops at the
    // top.
    purchasableSongControl_ = nullptr;
    if (host.closeInfo) host.closeInfo();
    return;
  }
  if (shownLock->CanPurchaseNow()) {
    if (unlockHintText) unlockHintText->gameObject().SetActive(false);
    SetShown(purchaseButtonCollider, true);
    SetText(dotsText, std::to_string(PaymentService::Dots()));
    SetText(coinsText, std::to_string(PaymentService::Coin()));
    SetText(purchaseButtonText, unlockText_);
    if (price) {
      price->gameObject().SetActive(true);
      price->SetText(std::to_string(shownLock->Price()));
    }
    const bool coins = shownLock->IsPaid();
    SetShown(coinIcon, coins);
    SetShown(coinBar, coins);
    SetShown(dotIcon, !coins);
    SetShown(dotBar, !coins);
    if (purchaseProgressFill) purchaseProgressFill->SetFillAmount(0);
    return;
  }
  if (unlockHintText) {
    unlockHintText->gameObject().SetActive(true);
    unlockHintText->SetText(shownLock->GetUnlockHint());
  }
  // Hiding the button also disarms it: PressedOnButton answers false for an inactive one, so no
  // hold can start while only the hint shows.
  SetShown(purchaseButtonCollider, false);
  if (price) price->gameObject().SetActive(false);
  SetShown(dotBar, false);
  SetShown(coinBar, false);
}

// Only a touch that began this frame counts, so a finger already down that slides onto the button
// starts nothing.
bool UnlockSongInfoControl::PressedOnButton() const {
  engine::GameObject* button = purchaseButtonCollider.Get();
  if (!button || !button->activeInHierarchy()) return false;
  // The corners are read straight after this, so the layout has to be current.
  engine::Runtime::Current().Get<engine::CanvasSystem>().UpdateLayout();
  const auto corners = engine::RectTransform::Of(*button).WorldCorners();
  for (const engine::Touch& touch : engine::Runtime::Current().Get<engine::Input>().Touches()) {
    if (touch.phase != engine::TouchPhase::Began) continue;
    // The first touch that began this frame decides.
    return touch.x >= corners[0].x && touch.x <= corners[2].x && touch.y >= corners[0].y && touch.y <= corners[2].y;
  }
  return false;
}

void UnlockSongInfoControl::Update() {
  // The touches are read directly from the input, so touch blocks and open windows have to be
  // respected by hand here.
  if (purchasing_ || !purchasableSongControl_ || TouchBlocker::Blocked() || WindowStack::Current().HasActiveWindow())
    return;
  if (!PressedOnButton()) return;
  // Set before the routine starts: the routine clears it when it ends, and setting it afterwards
  // could undo that.
  purchasing_ = true;
  StartRoutine(Purchase(0), "PurchaseHold");
}

void UnlockSongInfoControl::ShowCounts() {
  if (purchaseProgressFill) purchaseProgressFill->SetFillAmount(hold_.fill());
  // A price of 0 or 1 has no steps to count through, so during a hold only the bar moves and the
  // labels stay as they are.
  if (hold_.price() <= 1 && hold_.phase() != PurchaseHold::Phase::Idle) return;
  SetText(price, std::to_string(hold_.shownPrice()));
  PurchasableSongControl* shownLock = purchasableSongControl_.Get();
  SetText(shownLock && shownLock->IsPaid() ? coinsText : dotsText, std::to_string(hold_.shownBalance()));
}

void UnlockSongInfoControl::ShowNotEnough() {
  // Restarting the timer gives a repeated failure its full display time, instead of the remainder
  // of the earlier one.
  if (buttonText_.IsRunning()) StopRoutine(buttonText_);
  SetText(purchaseButtonText, notEnoughText_);
  buttonText_ = StartRoutine(ButtonTextBack(), "ButtonText");
}

engine::Routine UnlockSongInfoControl::ButtonTextBack() {
  co_await engine::WaitSeconds(kButtonTextSeconds);
  SetText(purchaseButtonText, unlockText_);
}

// Each pass of the loop is one hold: begin, count down, then cancel, run out or buy, and count
// back. A press while counting back starts another pass. Success returns from inside the loop
// after its own cleanup; the other endings break out to the cleanup at the bottom.
engine::Routine UnlockSongInfoControl::Purchase(float fromFill) {
  // One pair from the press to the end, whatever the hold turns into; a resumed hold keeps it.
  kit::InputLock lock = kit::InputLock::Take();
  hold_ = PurchaseHold(timing);
  const auto lowpass = [this](float amount) {
    if (host.setLowpass) host.setLowpass(amount);
  };
  for (;;) {
    // A local reference, since SetData can point the panel at another tile during a wait. It is
    // tested again after waits because the lock may have been destroyed meanwhile.
    engine::Ref<PurchasableSongControl> bought = purchasableSongControl_;
    if (!bought) break;
    const int32_t owned = bought->Balance();
    // A refused start has counted nothing down, so it leaves the loop without a revert.
    if (!hold_.Begin(bought->Price(), owned, fromFill)) {
      ShowNotEnough();
      Play(purchaseFailedFastAnim);
      PlayFromStart(failSE);
      co_await engine::WaitSeconds(kFailWait);
      break;
    }
    Stop(cancelPurchaseAnim);
    Play(toPurchaseAnim);
    PlayFromStart(coinrollSE);
    lowpass(0.5f);
    PurchaseHold::Event event = PurchaseHold::Event::None;
    while ((event = hold_.HoldFrame(GameManager::DeltaTime(), AnyTouch())) == PurchaseHold::Event::None) {
      ShowCounts();
      co_await engine::NextFrame();
    }
    // The loop ends before drawing the frame that brought the event, so that frame is drawn here.
    ShowCounts();
    int32_t spent = hold_.spent();
    if (event == PurchaseHold::Event::Cancelled) {
      if (coinrollSE) coinrollSE->Pause();
      lowpass(1);
      Stop(toPurchaseAnim);
      Play(cancelPurchaseAnim);
    } else if (event == PurchaseHold::Event::RanOut) {
      if (coinrollSE) coinrollSE->Pause();
      PlayFromStart(failSE);
      Play(purchaseFailedAnim);
      co_await engine::WaitSeconds(kFailWait);
      ShowNotEnough();
      Stop(toPurchaseAnim);
      Play(cancelPurchaseAnim);
      lowpass(1);
    } else {
      // Shared with the callback, which may run after this routine has been ended. An empty
      // optional means no answer yet, as distinct from a refusal.
      auto answer = std::make_shared<std::optional<bool>>();
      if (bought) bought->Purchase([answer](bool ok) { *answer = ok; });
      {
        // Also ends when the lock is destroyed; otherwise a lost answer would keep the input
        // locked. A missing answer is then treated as a failure.
        engine::WaitUntil answered([answer, bought] { return answer->has_value() || !bought; });
        co_await answered;
      }
      if (answer->value_or(false) && bought) {
        hold_.Succeed(bought->Balance());
        ShowCounts();
        // Written directly because ShowCounts leaves the label alone for a price of 1.
        SetText(price, "0");
        Play(purchaseSucceessAnim);
        if (successSE) {
          successSE->SetStartTime(kSuccessClipStart);
          successSE->PlayScheduled(kSuccessLead, true);
        }
        co_await engine::WaitSeconds(kSuccessWait);
        // The panel goes inactive as it closes, which ends its routines: the rest waits on the app root,
        // holding the pair until the lock has been replaced.
        purchasableSongControl_ = nullptr;
        hold_.Reset();
        // Cleared here because the co_return below skips the cleanup after the loop.
        purchasing_ = false;
        // Moved into shared storage so the callback can be copied and still hold the one pair
        // after this routine is gone.
        auto held = std::make_shared<kit::InputLock>(std::move(lock));
        const auto replace = [bought, held] {
          if (bought) bought->PlayUnlockAnim();
          held->Release();
        };
        if (host.closeInfo) host.closeInfo();
        if (GameManager* root = GameManager::Instance()) {
          SimpleCoroutine::SimpleDelay(*root, kCloseWait, replace);
        } else {
          replace();
        }
        co_return;
      }
      // The hold ran to its end, so the whole price is counted back: a refused purchase at 300
      // reverts from 300.
      spent = hold_.price();
      Stop(toPurchaseAnim);
      Play(cancelPurchaseAnim);
      PlayFromStart(failSE);
      lowpass(1);
      if (WindowCanvasControl* popups = WindowCanvasControl::Instance()) {
        popups->LocalizedPopupWindow("purchase.failedTitle", "purchase.failedText", nullptr, 0);
      }
    }
    // The balance is read afresh, as a purchase attempt may have changed it; if the lock is gone,
    // the one from the start of the hold serves.
    hold_.StartRevert(spent, bought ? bought->Balance() : owned);
    bool resumed = false;
    while (hold_.RevertFrame(GameManager::DeltaTime()) != PurchaseHold::Event::Reverted) {
      ShowCounts();
      // The window test keeps a tap on the failure popup from resuming the hold on the button
      // behind it.
      if (!WindowStack::Current().HasActiveWindow() && PressedOnButton()) {
        resumed = true;
        break;
      }
      co_await engine::NextFrame();
    }
    ShowCounts();
    if (!resumed) break;
    fromFill = hold_.fill();
  }
  hold_.Reset();
  // With a lock still set, the refresh below handles the bar; without one it returns early, so the
  // bar is emptied here.
  if (purchaseProgressFill && !purchasableSongControl_) purchaseProgressFill->SetFillAmount(0);
  // Has to come before the refresh, which does nothing while this is set.
  purchasing_ = false;
  RefreshPurchaseDisplay();
}

}  // namespace qylvane
