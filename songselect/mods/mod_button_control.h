// One button of the mods panel: it cycles its mod's states on each tap and reports the new one; while
// its product is not owned it offers the purchase instead (the spend-money confirmation at the shop's
// one price, bought through a PaymentService component on the button) and keeps the panel open while
// the confirmation is up.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/render/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "online/payment/payment_service.h"
#include "online/payment/qylvane_product_info.h"
#include "songselect/mods/mod_panel_rules.h"
#include "ui/tween/tween_info.h"
#include "ui/tween/tween_one_shoot_control.h"

namespace qylvane {

class ModButtonControl : public engine::Behaviour {
 public:
  static constexpr engine::Color kOff{0.8f, 0.8f, 0.8f, 1};
  static constexpr engine::Color kOn{0.3764706f, 0.8156863f, 0.9921569f, 1};

  // Scene references, set by the template.
  engine::Ref<engine::RectTransform> rectTransform;
  engine::Ref<engine::Image> image;
  engine::Ref<engine::Button> button;
  engine::Ref<engine::Image> unlockAnimImage;
  engine::Ref<TweenOneShootControl> expandAnim;
  engine::Ref<TweenOneShootControl> collapseAnim;
  // The set's tweens the button aims: the collapse move, and the colour of each set.
  engine::Ref<TweenInfo> collapseMove;
  engine::Ref<TweenInfo> expandColour;
  engine::Ref<TweenInfo> collapseColour;
  // The button's whole look (face and name) fades with its face: shown expanded, and collapsed only
  // while the mod is on.
  engine::Ref<engine::CanvasGroup> group;
  engine::Ref<TweenInfo> expandFade;
  engine::Ref<TweenInfo> collapseFade;
  std::vector<std::shared_ptr<const engine::Sprite>> states;
  std::vector<engine::Color> stateColors{kOff, kOn};

  int32_t State = 0;
  std::optional<QylvaneProductInfo> product;
  bool isLocked = false;
  engine::Ref<PaymentService> paymentService;

  // Returns whether the mod is locked (its product not owned). A locked mod with a stored state is
  // switched off and stored off through onClick(0).
  bool Init(int32_t productId, int32_t state, std::function<void()> refreshTimeout,
            std::function<void(int32_t)> onClick);
  void Click();
  void Unlock();
  void Expand();
  void Collapse(float pos);
  void MoveToPos(float pos);

  int32_t productId() const { return productId_; }
  bool onUnlockPopup() const { return rearm_.open(); }

 protected:
  void Update() override;

 private:
  void ShowCollapsed(bool shown);
  void Face(engine::Color colour);
  void FaceSprite();
  void OfferPurchase();

  int32_t productId_ = 0;
  std::function<void()> refreshTimeout_;
  std::function<void(int32_t)> onClick_;
  ModPanelRules::ConfirmRearm rearm_;
};

}  // namespace qylvane
