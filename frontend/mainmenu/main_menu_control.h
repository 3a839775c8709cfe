// The kept main menu ("MainMenu"): a horizontal carousel of pages (menu::Carousel) drawn as pooled page
// buttons one screen width apart. Swipes and the turn-page buttons glide between pages; clicking or
// holding the centred page enters it, after its entry check, by switching to its target scene. It is
// kept across scene loads until logout: the page screens re-activate it and switch to "FakeMainMenu"
// when they return. It also keeps the page hint dots, the shop dot and the new-song count, tints the
// background particles, bottom bar and indicator with the page colour, hides the first two pages for
// the second batch of players until challenge level 1008 is passed, and leaves to the title on back.
// Screens reach it through menu::MainMenuAccess.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/audio/addressable_audio_source.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "menu/carousel/carousel.h"
#include "menu/main/main_menu_access.h"
#include "menu/pages/main_page_button.h"
#include "menu/pages/main_page_button_control.h"
#include "menu/pages/main_page_indicator.h"
#include "menu/particles/background_particle_control.h"
#include "ui/events/event_trigger.h"
#include "ui/kit/screen.h"

namespace qylvane {

class MainMenuControl : public kit::Screen, public menu::MainMenuAccess {
 public:
  static constexpr const char* kSceneName = "MainMenu";
  static constexpr const char* kReturnScene = "FakeMainMenu";
  static constexpr const char* kTitleScene = "FakeGameStart";
  static constexpr const char* kStartTarget = "DiscSelect";
  static constexpr const char* kShopHintKey = "shopRefresh";
  static constexpr const char* kShopRoutine = "MainMenuControl.CheckShopHintDot";
  static constexpr const char* kColourRoutine = "MainMenuControl.ChangeBackgroundColor";
  static constexpr float kColourSeconds = 0.8f;

  using Predicate = std::function<bool()>;

  // Scene data.
  std::vector<menu::MainPageButton> mainPageButtons;
  engine::Ref<menu::BackgroundParticleControl> backgroundParticleControl;
  engine::Ref<menu::MainPageIndicator> mainPageIndicator;
  engine::Ref<engine::RectTransform> buttonParent;
  engine::Ref<engine::CanvasGroup> mainButtonCanvasGroup;
  engine::Ref<engine::RectTransform> buttonScaleTransform;
  engine::Ref<AddressableAudioSource> backgroundAudio;
  engine::Ref<AddressableAudioSource> leftChangeAudioSource;
  engine::Ref<AddressableAudioSource> rightChangeAudioSource;
  engine::Ref<EventTrigger> uiAppearList;
  engine::Ref<EventTrigger> uiDisappearList;
  engine::Ref<EventTrigger> uiDisappearFastList;
  engine::Ref<EventTrigger> logOutAnim;
  engine::Ref<EventTrigger> cutInAnimList;

  // The live menu; null while none.
  static MainMenuControl* Instance();

  // What the screens reach.
  bool Working() const override { return working_; }
  int HoldingOutFingerId() const override { return holdingOutFingerId_; }
  EventTrigger* uiAppear() override { return uiAppearList.Get(); }
  EventTrigger* uiDisappearFast() override { return uiDisappearFastList.Get(); }
  EventTrigger* cutInAnim() override { return cutInAnimList.Get(); }
  AddressableAudioSource* backgroundAudioSource() override { return backgroundAudio.Get(); }
  void Reactivate() override;
  float GetButtonNowPosition(int page) const override { return carousel_.NowPosition(page); }

  bool AcquireOpLock();
  void OnClickMainPageButton(int page);
  void InvokeMainPageButtonClickEvent(int page, Predicate wait);
  void TurnPage(bool toRight);
  void StartLerpPage(int position);
  void SetPos();
  void LogOut();
  void BackToStart();
  void SetAllowMove(bool allow);
  void SetThemeColor(engine::Color color);
  void SetMainPageButtonHidden(int page, bool hidden);
  void UpdateHintDot();
  void BackgroundFadeIn();
  void BackgroundFadeOut();
  // A page's click event in the scene: the menu steps aside while the page's scene is shown.
  void HideForPage();

  int GetNearestButtonIndex(int page) const { return carousel_.NearestPosition(page); }
  int GetMainPageButtonsIndex(int position) const { return carousel_.PageAt(position); }
  int GetFilteredMainPageButtonsIndex(int position) const { return menu::Carousel::Mod(position, carousel_.n()); }
  // Makes sure page buttons stand at exactly these positions.
  void SetMainPageButtons(std::vector<int> positions);

  const menu::Carousel& carousel() const { return carousel_; }
  const std::vector<engine::Ref<menu::MainPageButtonControl>>& mainPageButtonControls() const { return controls_; }
  bool allowMove() const { return allowMove_; }
  bool onPredicate() const { return onPredicate_; }
  // Moving is allowed, no drag runs and the centred page leads to the disc selection: the player bar
  // and the mail button show there, and the banners' global flag follows it.
  bool OnStartPage() const;

  // The count of new songs over the visible discs; stored under "newSongCount_" + uid at start-up.
  static int CountNewSongs();

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;
  void OnBack() override { LogOut(); }

 private:
  void StartUp();
  void HandleInput();
  void EndTouch();
  void PlayTurnSound(menu::Carousel::Sound sound);
  engine::Routine ChangeBackgroundColor(engine::Color target, float duration);
  static engine::Routine CheckShopHintDot();
  static engine::Routine HideButtonsNextFrame(engine::Ref<engine::CanvasGroup> group,
                                              engine::Ref<engine::RectTransform> scale);
  // The page button view or indicator item under a screen point (the top-most UI element or one of
  // its parents).
  static menu::MainPageButtonControl* PageButtonAt(engine::Vector2 point);
  static bool IndicatorItemAt(engine::Vector2 point);

  menu::Carousel carousel_;
  std::vector<engine::Ref<menu::MainPageButtonControl>> controls_;
  bool allowMove_ = true;
  bool onPredicate_ = false;
  bool working_ = true;
  int holdingOutFingerId_ = -1;
  bool started_ = false;
};

}  // namespace qylvane
