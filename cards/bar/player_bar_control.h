// The player bar at the top of the main menu: the player's name and bio line (coloured by the card's
// layout), the avatar and the card background. A press opens the own card large above the menu (from
// where the card holder is reached), or asks for a new name while the name is the server's default.
// One bar at a time (`controller`); other screens hide and show it, fly cards into it and refresh its
// name through the static operations, which do nothing without a live bar.
//
// The card routines hold the touch blocker's plain lock and the back lock in kit::InputLock values: the
// show gives them back 0.8 s (game clock) after the card is shown, and a template that fails to load
// gives them back at once and leaves the bar as it was, the card not shown.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "cards/card/card_template_ref.h"
#include "cards/card/qylcard_control.h"
#include "core/assets/addressable_image_loader.h"
#include "core/assets/asset_store.h"
#include "core/catalogue/layout_color_info.h"
#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "ui/behaviours/template_asset.h"
#include "ui/text/simple_gradiate.h"
#include "ui/tween/tween_info.h"
#include "ui/tween/tween_init_info.h"
#include "ui/tween/tween_one_shoot_control.h"

namespace qylvane {

class PlayerBarControl : public engine::Behaviour {
 public:
  static constexpr const char* kExchangeCardPopupShown = "ExchangeCardPopupShown";
  static constexpr double kUnlockSeconds = 0.8;
  // The card's height in template units, which the income card's places are counted in.
  static constexpr float kCardHeight = 2078;

  // Set in the template.
  engine::Ref<engine::RectTransform> rectTransform;
  engine::Ref<engine::Text> userName;
  engine::Ref<engine::Text> bioText;
  engine::Ref<SimpleGradiate> bioBG;
  engine::Ref<TweenOneShootControl> showTween, hideTween, enterTween, exitTween;
  engine::Ref<AddressableImageLoader> avatarLoader, bgLoader;
  engine::Ref<engine::RectTransform> avatarRectTransform, avatarDefaultRectTransform;
  engine::Ref<TweenOneShootControl> showQylcardAnim, hideQylcardAnim;
  engine::Ref<engine::GameObject> qylcardContent, qylcardToSendContent, selfQylcardContent;
  engine::Ref<engine::RectTransform> qylcardTarget, exchangeCardBGTransform;
  engine::Ref<TweenOneShootControl> showQylcardDirectlyAnim, hideQylcardDirectlyAnim;
  engine::Ref<engine::CanvasGroup> selfCanvasGroup;
  engine::Ref<engine::CanvasGroup> cardHolderButtonCanvas, hintDotCanvas;
  engine::Ref<engine::RectTransform> incomeCardTransform;
  engine::Ref<TweenInfo> incomeCardAnim, incomeCardOutAnim;
  engine::Ref<TweenInitInfo> hintDotAnim, hintCountAnim;
  // The hint's tween set, whose start values are hintDotAnim and hintCountAnim.
  engine::Ref<TweenOneShootControl> hintInAnim;
  // The window template shown when the Bluetooth permissions are refused after the first show.
  std::string permissionNotGrantedWindow;
  // The layer over the menu that holds the shown card; on while a card routine runs or the card shows.
  engine::Ref<engine::GameObject> cardLayer;
  // Seconds of the hide animation, after which the copies are destroyed.
  float hideSeconds = 0.25f;

  // The live bar; none once destroyed.
  static PlayerBarControl* controller();
  static engine::RectTransform* QylcardTarget();
  static void UpdateUsername();
  static void UpdateCard();
  static const LayoutColorInfo& GetColorInfo(const std::string& layoutId);
  static void UpdateQylcardTarget();
  static void SetVisible(bool visible);
  static void SetVisibleFast(bool visible);
  static void PlayEnterExitAnim(bool enter);
  // x, y: the avatar frame's world position; width, height: its size times the canvas scale.
  static engine::Rect GetAvatarTarget();
  // The make-card editor's fly-in of the own card; only when it has a layout.
  static void PlayQylcardHide(QylcardControl* cardToSync, std::function<void()> onAnimStart);

  // The press on the bar.
  void ShowQylcard();
  void SyncQylcard();
  void SyncQylcardBack();
  void HideQylcard();
  void DestroyQylcard();
  // 1: the rest place; 0: above the screen by the bar's height, 49 and the safe area.
  void SetShowProgress(float progress);
  // The card holder button: asks the installed opener (the holder) to show itself.
  void OpenCardHolder();
  // The holder button takes touches only while exchanged cards are held; the dot shows new ones.
  void UpdateCardHolderButton();
  // New cards came in (an exchange): the button and dot brought up to date, and the hint played.
  void ShowNewCardsHint();

  bool isShown() const { return isShown_; }
  bool isQylcardShown() const { return isQylcardShown_; }
  QylcardControl* qylcard() const { return qylcard_.Get(); }
  QylcardControl* qylcardToSend() const { return qylcardToSend_.Get(); }
  QylcardControl* selfQylcard() const { return selfQylcard_.Get(); }
  const std::shared_ptr<CardTemplateRef::Handle>& qylcardAssetRef() const { return qylcardAssetRef_.handle(); }

  // Seams above the bar: the card holder's opening and the first card show's follow-up (the exchange's
  // tutorial), installed by those screens; each may be empty.
  static void SetCardHolderOpener(std::function<void()> open);
  static void SetFirstShowFollowUp(std::function<void()> followUp);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  struct State {
    engine::Ref<PlayerBarControl> controller;
    std::function<void()> openCardHolder;
    std::function<void()> firstShowFollowUp;
  };
  static State& Statics();

  engine::Routine ShowRoutine(std::string key);
  engine::Routine ShowDirectly(std::string key, engine::Ref<QylcardControl> cardToSync,
                               std::function<void()> onAnimStart);
  QylcardControl* MakeCopy(const std::string& templateKey, engine::GameObject& parent);
  void MoveBarTo(engine::RectTransform* parent);
  void Rename(const std::string& name);
  void SendRename(const std::string& name);

  bool isShown_ = true;
  bool isQylcardShown_ = false;
  engine::Ref<engine::GameObject> origParent_;
  engine::Ref<QylcardControl> qylcard_, qylcardToSend_, selfQylcard_;
  CardTemplateRef qylcardAssetRef_;
};

}  // namespace qylvane
