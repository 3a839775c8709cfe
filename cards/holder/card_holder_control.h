// The card holder: the player's album of owned cards, opened from the own card above the player bar.
// Tab 0 holds every owned card by month; one tab per static card set of the catalogue holds that set.
// A tap on a card opens it large. Each Show marks the cards read, refreshes the owned list from the
// server when the last refresh is 90 s old or more (the pages show the current list; the refresh shows
// at the next Show), and rebuilds every page, holding input until the pages are in and 0.5 s after.
// One operation per frame (its own one-action lock): a tab change and a large card never run together.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cards/holder/card_holder_tab_control.h"
#include "core/assets/addressable_image_loader.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/text/date_time.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui/kit/screen.h"
#include "ui/tween/tween_one_shoot_control.h"

namespace qylvane {

class CardHolderControl : public kit::Screen {
 public:
  static constexpr double ownCardsTTLInSeconds = 90;
  static constexpr double kShowUnlockSeconds = 0.5;
  static constexpr const char* kSetPageTemplate = "CardHolder.Page";

  // Set in the template.
  engine::Ref<engine::GameObject> tabsTransform;
  std::vector<engine::Ref<engine::GameObject>> setTabButtons;
  std::vector<engine::Ref<AddressableImageLoader>> setButtonImages;
  std::vector<engine::Ref<engine::Text>> setButtonTexts;
  // The tab buttons' faces by tab (0: all cards), coloured by their state.
  std::vector<engine::Ref<engine::Image>> setButtonStates;
  engine::Ref<TweenOneShootControl> showAnim;
  engine::Ref<TweenOneShootControl> showTopBarAnim, hideTopBarAnim;

  // One card-holder operation per frame.
  static bool GetOperationLock();
  static void CardSynced();
  static void ResetSyncTime();
  static engine::LocalDateTime lastOwnCardsSyncTime();
  // The own-card refresh; until the exchange installs its sync, a full fetch of the owned list.
  static void SetOwnCardsSync(std::function<void()> sync);
  // Makes the player bar's card-holder button open a holder (one at a time).
  static void InstallOpener();
  // The live holder; none without one.
  static CardHolderControl* Instance();

  void Show();
  void SetTab(int32_t index);
  void SetTopBarShow(bool show);
  void Clear();
  // Clears the pages and closes the holder.
  void Close();

  int32_t currentTabIndex() const { return currentTabIndex_; }
  const std::vector<engine::Ref<CardHolderTabControl>>& tabs() const { return tabs_; }
  // 0 idle, 1 chosen, 2 idle after a show, 3 chosen after a show.
  int32_t buttonState(size_t tab) const { return tab < states_.size() ? states_[tab] : -1; }
  bool initialised() const { return initialised_; }

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnBack() override { Close(); }

 private:
  engine::Routine Initialise();
  engine::Routine ShowRoutine();
  void SetButtonState(size_t tab, int32_t state);
  static void DefaultSync();

  std::vector<engine::Ref<CardHolderTabControl>> tabs_;
  std::vector<int32_t> states_;
  int32_t currentTabIndex_ = 0;
  bool initialised_ = false;
};

}  // namespace qylvane
