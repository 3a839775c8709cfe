/*
 * A button is either locked or steps through its states, as Init decides from the product's
 * ownership. An unlocked click moves to the next state and reports it through onClick_; a locked
 * one asks for confirmation, buys through a PaymentService component, and Unlock then makes it an
 * ordinary button. refreshTimeout_ is run on each click and again whenever rearm_ asks for it.
 * Init has to come first, since it fills the lists that the other methods index by State.
 */
#include "songselect/mods/mod_button_control.h"

#include <algorithm>
#include <utility>

#include "core/app/game_manager.h"
#include "core/text/multi_language_service.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "songselect/mods/mod_offer.h"
#include "ui/kit/bound.h"
#include "ui/popups/window_canvas_control.h"

namespace qylvane {

namespace {

constexpr engine::Color kWhite{1, 1, 1, 1};

// Keeps the colour and drops only the alpha, so a later fade changes nothing but opacity.
engine::Color Transparent(engine::Color c) {
  c.a = 0;
  return c;
}

}  // namespace

// Answers true when the product is still locked.
bool ModButtonControl::Init(int32_t productId, int32_t state, std::function<void()> refreshTimeout,
                            std::function<void(int32_t)> onClick) {
  productId_ = productId;
  refreshTimeout_ = std::move(refreshTimeout);
  onClick_ = std::move(onClick);
  if (button) kit::OnClick(*button, *this, &ModButtonControl::Click);
  // Guarantees at least one sprite and two colours, so the indexing and the modulo by size below
  // stay valid.
  if (states.empty()) states.push_back(image ? image->sprite() : nullptr);
  if (stateColors.empty()) stateColors = {kOff, kOn};
  isLocked = !PaymentService::OwnedProduct(productId);
  ShowCollapsed(!isLocked && state > 0);
  if (!isLocked) {
    // A stored state the button has no colour for is the last one it has.
    State = std::clamp(state, 0, static_cast<int32_t>(stateColors.size()) - 1);
    Face(State > 0 ? kWhite : Transparent(stateColors[static_cast<size_t>(State)]));
    FaceSprite();
    return false;
  }
  State = 0;
  if (image && unlockAnimImage) image->SetSprite(unlockAnimImage->sprite());
  Face(Transparent(kWhite));
  // Only a locked button carries a payment component; Unlock removes it again.
  PaymentService& payment = gameObject().AddComponent<PaymentService>();
  payment.goodId = productId;
  payment.onSuccess = {kit::Bound(*this, &ModButtonControl::Unlock)};
  payment.onFailed = {kit::Bound(*this, [](ModButtonControl& self) { self.rearm_.Close(); })};
  paymentService = payment;
  if (const QylvaneProductInfo* info = PaymentService::GetProductInfoById(productId)) product = *info;
  // A mod stored as on but not owned is reported back as off, so the owner's state matches the
  // button's.
  if (state != 0 && onClick_) onClick_(0);
  return true;
}

void ModButtonControl::ShowCollapsed(bool shown) {
  if (!group) return;
  group->SetAlpha(shown ? 1.0f : 0.0f);
  group->SetBlocksRaycasts(shown);
}

void ModButtonControl::Face(engine::Color colour) {
  if (image) image->SetColor(colour);
}

void ModButtonControl::FaceSprite() {
  // Wraps when there are fewer sprites than states: with two sprites, state 2 shows sprite 0. A
  // single sprite is never swapped.
  if (image && states.size() > 1) image->SetSprite(states[static_cast<size_t>(State) % states.size()]);
}

void ModButtonControl::Click() {
  if (refreshTimeout_) refreshTimeout_();
  if (isLocked) {
    OfferPurchase();
    return;
  }
  // Steps round the colours: with three, the states go 0, 1, 2 and back to 0.
  State = (State + 1) % static_cast<int32_t>(stateColors.size());
  Face(stateColors[static_cast<size_t>(State)]);
  FaceSprite();
  if (onClick_) onClick_(State);
}

void ModButtonControl::OfferPurchase() {
  const std::optional<ModOffer> offer = ModOffer::For(productId_);
  WindowCanvasControl* popups = WindowCanvasControl::Instance();
  if (!offer) {
    // No price to offer: nothing is bought and the player is told so.
    engine::Log::Error("Mod product " + std::to_string(productId_) + " is not for sale (unknown, or without costs)");
    if (popups) popups->LocalizedPopupWindow("system.error", "levelSelect.mod.unavailable", nullptr, 0);
    return;
  }
  if (!popups) return;
  // Opened before the window appears and closed on a refusal, a failed payment or the unlock.
  // After a confirmation it stays open until the payment answers.
  rearm_.Open();
  const std::string name = MultiLanguageService::GetLocaleText(offer->nameKey, offer->nameKey);
  popups->PopupSpendMoneyWindow(offer->amount, offer->isCoin, name,
                                kit::Bound(*this, [](ModButtonControl& self, bool confirm) {
                                  if (!confirm) {
                                    self.rearm_.Close();
                                    return;
                                  }
                                  if (PaymentService* payment = self.paymentService.Get()) {
                                    payment->BuyItem();
                                  } else {
                                    self.rearm_.Close();
                                  }
                                }));
}

void ModButtonControl::Update() {
  if (rearm_.Tick(GameManager::DeltaTime()) && refreshTimeout_) refreshTimeout_();
}

void ModButtonControl::Unlock() {
  isLocked = false;
  rearm_.Close();
  // State is still 0, because a locked click never advances it, so a newly bought mod starts in
  // its first state.
  Face(stateColors[static_cast<size_t>(State)]);
  if (unlockAnimImage) unlockAnimImage->gameObject().SetActive(true);
  if (image) image->SetSprite(states[states.size() > 1 ? static_cast<size_t>(State) : 0]);
  if (PaymentService* payment = paymentService.Get()) engine::World::Current().Destroy(*payment);
  paymentService = nullptr;
}

void ModButtonControl::Expand() {
  // A locked button expands to white, which leaves its lock sprite untinted.
  if (expandColour) expandColour->targetColor = isLocked ? kWhite : stateColors[static_cast<size_t>(State)];
  if (expandFade) expandFade->target = 1;
  // Locked buttons take taps too, since a tap is what opens the offer.
  if (group) group->SetBlocksRaycasts(true);
  if (collapseAnim) collapseAnim->Stop();
  if (expandAnim) expandAnim->Play();
}

// The position counts in slots, so 2 moves the button to twice kSlot. The targets are set before
// the animation plays.
void ModButtonControl::Collapse(float pos) {
  rearm_.Stop();
  if (collapseMove) collapseMove->target2 = {pos * ModPanelRules::kSlot, 0};
  if (collapseColour) {
    const engine::Color now = image ? image->color() : kWhite;
    // A button that is off keeps its present colour and fades out by alpha alone.
    collapseColour->targetColor = State > 0 ? kWhite : Transparent(now);
  }
  if (collapseFade) collapseFade->target = State > 0 ? 1.0f : 0.0f;
  // A collapsed button that is off is not there to tap: the plate under it opens the panel.
  if (group) group->SetBlocksRaycasts(State > 0);
  if (expandAnim) expandAnim->Stop();
  if (collapseAnim) collapseAnim->Play();
}

void ModButtonControl::MoveToPos(float pos) {
  // Jumps to the slot at once, with no animation, in the same units as Collapse.
  if (rectTransform) rectTransform->SetAnchoredPosition({pos * ModPanelRules::kSlot, 0});
}

}  // namespace qylvane
