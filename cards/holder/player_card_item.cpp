/*
 * Fills one item of a page and hands a tap over to a large card. SetInfo() returns the handle of
 * the loading routine, so a caller can wait for the card. ShowLargeImage() makes the large card
 * and hides the item; the large card later calls HideLargeImage() and then, at the end of its way
 * back, LargeImageDestroyed().
 */
#include "cards/holder/player_card_item.h"

#include "cards/card/card_keys.h"
#include "cards/holder/card_holder_control.h"
#include "cards/holder/card_holder_tab_control.h"
#include "cards/holder/large_player_card_item.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"

namespace qylvane {
namespace {

// Held by the runtime and shared by the items, so a large card opened from one blocks taps on the
// others.
struct LargeState {
  bool showing = false;
};

}  // namespace

bool PlayerCardItem::showingLargeImage() { return engine::Runtime::Current().Get<LargeState>().showing; }

engine::RoutineHandle PlayerCardItem::SetInfo(const OwnQylcardInfo& card, CardHolderTabControl& tab,
                                              bool allowShowLargeImage) {
  qylcard_ = card;
  tab_ = &tab;
  allowShowLargeImage_ = allowShowLargeImage;
  return StartRoutine(Load(), "LoadCard");
}

engine::Routine PlayerCardItem::Load() {
  const std::optional<std::string> key = CardKeys::TemplateKey(TextOf(qylcard_.qylcard.layoutId));
  if (!key) {
    engine::Log::Warning("The card of `" + qylcard_.userId + "` names no card template");
    co_return;
  }
  auto loaded = std::make_shared<std::optional<std::string>>();
  engine::Routine load = assetRef_.Load(*key, loaded);
  co_await std::move(load);
  if (!*loaded || !content) co_return;
  view_ = CardTemplateRef::Copy(**loaded, *content);
  if (!view_) co_return;
  std::optional<engine::RoutineHandle> background = view_->ToOwnedCard(qylcard_, false, false);
  // Makes the returned handle last until the background work of the view is done too.
  if (background) co_await *background;
}

void PlayerCardItem::ShowLargeImage() {
  // The operation lock is asked for last, so a tap refused by the other tests does not reach it.
  if (showingLargeImage() || !allowShowLargeImage_ || !CardHolderControl::GetOperationLock()) return;
  if (!tab_ || !tab_->largeCardLayer) return;
  engine::GameObject* made = engine::Instantiate(kLargeTemplate, tab_->largeCardLayer.Get());
  auto* large = made ? made->GetComponent<LargePlayerCardItem>() : nullptr;
  if (!large) return;
  // Set only once the large card exists; a template that fails to load must not block later taps.
  engine::Runtime::Current().Get<LargeState>().showing = true;
  // Made transparent instead of inactive, since its rect is still needed as the goal of the way
  // back.
  if (canvasGroup) canvasGroup->SetAlpha(0);
  const engine::Vector3 at = engine::RectTransform::Of(gameObject()).position();
  // Has to come before SetInfo(), which plays the opening, so that the card grows out of its item.
  engine::RectTransform::Of(*made).SetPosition(at);
  large->SetInfo(*this, qylcard_);
  tab_->SetLargeCardStatus(true);
}

// Runs when the way back begins, so another card can be opened from then on; this item stays
// transparent until LargeImageDestroyed().
void PlayerCardItem::HideLargeImage() {
  engine::Runtime::Current().Get<LargeState>().showing = false;
  if (tab_) tab_->SetLargeCardStatus(false);
}

void PlayerCardItem::LargeImageDestroyed() {
  if (canvasGroup) canvasGroup->SetAlpha(1);
}

void PlayerCardItem::OnDestroy() { assetRef_.Release(); }

}  // namespace qylvane
