/*
 * Runs the card holder screen from opening to closing. Start builds the tab pages after two
 * frames, while Show, which the opener calls right after creation, refreshes the owned cards if
 * they are stale and starts a routine that waits for those pages, rebuilds them and plays the
 * opening. What must outlive one holder, such as the sync time and the sync function, sits in a
 * state object of the runtime. A tab's index is shared by its page in tabs_, its state in states_
 * and its face in setButtonStates.
 */
#include "cards/holder/card_holder_control.h"

#include <chrono>
#include <utility>

#include "cards/bar/player_bar_control.h"
#include "cards/holder/card_holder_template.h"
#include "cards/holder/player_card_item.h"
#include "core/app/game_manager.h"
#include "core/catalogue/asset_manager.h"
#include "core/text/multi_language_service.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "menu/main/op_lock.h"
#include "online/server/qylvane_server.h"
#include "online/session/session_hooks.h"
#include "ui/blocking/block_touch_service.h"
#include "ui/blocking/touch_blocker.h"
#include "ui/kit/input_lock.h"
#include "ui/kit/theme.h"

namespace qylvane {
namespace {

struct HolderState {
  menu::OpLock opLock;
  engine::LocalDateTime lastSync = engine::LocalDateTime::min();
  std::function<void()> sync;
  engine::Ref<CardHolderControl> instance;
};

HolderState& State() { return engine::Runtime::Current().Get<HolderState>(); }

const StaticCardsInfoAsset& StaticCards() {
  // Returned by reference, so the empty fallback has to be static; callers then loop over no sets.
  static const StaticCardsInfoAsset kNone;
  GameManager* root = GameManager::Instance();
  if (!root || !root->assetManager || !root->assetManager->assetList) return kNone;
  return root->assetManager->assetList->staticCardsInfoAsset;
}

engine::LocalDateTime Now() { return engine::Time::Current().wallClock().LocalNow(); }

}  // namespace

bool CardHolderControl::GetOperationLock() { return State().opLock.Acquire(); }

void CardHolderControl::CardSynced() { State().lastSync = Now(); }

void CardHolderControl::ResetSyncTime() { State().lastSync = engine::LocalDateTime::min(); }

engine::LocalDateTime CardHolderControl::lastOwnCardsSyncTime() { return State().lastSync; }

void CardHolderControl::SetOwnCardsSync(std::function<void()> sync) { State().sync = std::move(sync); }

CardHolderControl* CardHolderControl::Instance() { return State().instance.Get(); }

void CardHolderControl::DefaultSync() {
  // The replies touch no holder: they work on the shared state and look the user up afresh, so
  // they may arrive after the holder has closed. A failure clears the sync time, so the next Show
  // asks again instead of waiting out the 90 seconds.
  QylvaneServer::FetchOwnQylcard(
      -1,
      [](const FetchOwnQylcardResult& result) {
        User* user = SessionHooks::Current().User();
        if (!user) return;
        user->ownQylcards.qylcards = result.cards;
        user->ownQylcards.SortQylcards(StaticCards());
        CardSynced();
      },
      [](const QylvaneServer::ErrorResult&) { ResetSyncTime(); });
}

void CardHolderControl::InstallOpener() {
  PlayerBarControl::SetCardHolderOpener([] {
    CardHolderControl* holder = Instance();
    if (!holder) {
      engine::GameObject* made = engine::Instantiate(CardHolderTemplate::kKey);
      holder = made ? made->GetComponent<CardHolderControl>() : nullptr;
    }
    if (holder) holder->Show();
  });
}

void CardHolderControl::Awake() { State().instance = this; }

void CardHolderControl::Start() {
  kit::Screen::Start();
  StartRoutine(Initialise(), "CardHolderInit");
}

void CardHolderControl::OnDestroy() {
  // Only the registered holder clears the entry; a newer one whose Awake ran first stays
  // registered.
  if (State().instance.Get() == this) State().instance = nullptr;
}

engine::Routine CardHolderControl::Initialise() {
  co_await engine::NextFrame();
  co_await engine::NextFrame();
  if (tabsTransform && !tabsTransform->children().empty()) {
    if (auto* all = tabsTransform->children().front()->GetComponent<CardHolderTabControl>()) {
      all->Init(*this, std::nullopt);
      tabs_.push_back(all);
    }
  }
  const StaticCardsInfoAsset& cards = StaticCards();
  for (size_t k = 0; k < cards.cardsSets.size(); ++k) {
    const StaticCardsSet& set = cards.cardsSets[k];
    // A set beyond the last button still gets a page, only no button.
    if (k < setTabButtons.size() && setTabButtons[k]) setTabButtons[k]->SetActive(true);
    if (k < setButtonImages.size() && setButtonImages[k]) setButtonImages[k]->SetCode(set.icon);
    if (k < setButtonTexts.size() && setButtonTexts[k])
      setButtonTexts[k]->SetText(MultiLanguageService::GetLocaleText(set.name, set.name));
    engine::GameObject* page = tabsTransform ? engine::Instantiate(kSetPageTemplate, tabsTransform.Get()) : nullptr;
    auto* tab = page ? page->GetComponent<CardHolderTabControl>() : nullptr;
    if (!tab) {
      engine::Log::Error("The card holder has no page for the set `" + set.setId + "`");
      continue;
    }
    tab->Init(*this, set);
    tabs_.push_back(tab);
  }
  // One state for each page made, all idle. This and tabs_ must be complete before initialised_
  // lets ShowRoutine go on.
  states_.assign(tabs_.size(), 0);
  if (User* user = SessionHooks::Current().User()) {
    user->ownQylcards.SortQylcards(cards);
    CardSynced();
  }
  initialised_ = true;
}

void CardHolderControl::Show() {
  if (User* user = SessionHooks::Current().User()) user->ownQylcards.ReadAll();
  // With the last sync at 12:00:00, a Show at 12:01:29 keeps the list and one at 12:01:30
  // refreshes it.
  if (Now() >= lastOwnCardsSyncTime() + std::chrono::seconds(static_cast<int>(ownCardsTTLInSeconds))) {
    if (const auto& sync = State().sync) {
      sync();
    } else {
      DefaultSync();
    }
  }
  StartRoutine(ShowRoutine(), "CardHolderShow");
}

engine::Routine CardHolderControl::ShowRoutine() {
  kit::InputLock lock = kit::InputLock::Take();
  engine::WaitUntil ready([this] { return initialised_; });
  co_await ready;
  currentTabIndex_ = 0;
  for (size_t i = 0; i < tabs_.size(); ++i) {
    if (tabs_[i]) tabs_[i]->SetStatus(i == 0);
    SetButtonState(i, i == 0 ? 3 : 2);
  }
  // All rebuilds are started before the first is awaited, so the pages load side by side and the
  // wait is that of the slowest, not the sum.
  std::vector<engine::RoutineHandle> rebuilds;
  for (const auto& tab : tabs_)
    if (tab) rebuilds.push_back(tab->Show());
  for (const engine::RoutineHandle& rebuild : rebuilds) co_await rebuild;
  if (showAnim) showAnim->Play();
  // The lock is local to the routine and goes when it ends, so this wait alone keeps input held
  // during the opening.
  co_await engine::WaitSeconds(kShowUnlockSeconds);
}

void CardHolderControl::SetButtonState(size_t tab, int32_t state) {
  if (tab < states_.size()) states_[tab] = state;
  if (tab >= setButtonStates.size() || !setButtonStates[tab]) return;
  const kit::Theme& theme = kit::Theme::Game();
  setButtonStates[tab]->SetColor(state == 1 || state == 3 ? theme.colours.accent : theme.colours.quiet);
}

void CardHolderControl::SetTab(int32_t index) {
  if (TouchBlocker::Blocked() || index == currentTabIndex_) return;
  if (index < 0 || static_cast<size_t>(index) >= tabs_.size() || !tabs_[index]) return;
  // Taken after the other checks, so a tap that changes nothing doesn't use up the frame's one
  // operation.
  if (!GetOperationLock()) return;
  // Going from tab 1 to tab 3 gives true: page 3 comes in from the right and page 1 leaves to the
  // left. currentTabIndex_ may change only after the old page and button have been handled.
  const bool moveLeft = currentTabIndex_ < index;
  tabs_[index]->PlayEnterExitAnim(true, moveLeft);
  if (tabs_[currentTabIndex_]) tabs_[currentTabIndex_]->PlayEnterExitAnim(false, moveLeft);
  SetButtonState(index, 1);
  SetButtonState(currentTabIndex_, 0);
  currentTabIndex_ = index;
  BlockTouchService::Block(0.5);
}

void CardHolderControl::SetTopBarShow(bool show) {
  TweenOneShootControl* play = show ? showTopBarAnim.Get() : hideTopBarAnim.Get();
  TweenOneShootControl* stop = show ? hideTopBarAnim.Get() : showTopBarAnim.Get();
  // Both animations move the same bar, so the opposite one is stopped first or they would pull it
  // two ways.
  if (stop) stop->Stop();
  if (play) play->Play();
}

void CardHolderControl::Clear() {
  for (const auto& tab : tabs_)
    if (tab) tab->Clear();
}

void CardHolderControl::Close() {
  // While a large card is open the holder stays, for the back action as well as for the Close
  // button.
  if (PlayerCardItem::showingLargeImage()) return;
  Clear();
  engine::Destroy(&gameObject());
}

}  // namespace qylvane
