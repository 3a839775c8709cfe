/*
 * Takes the enlarged card from opening to closing. SetInfo() aims both tweens by the screen size,
 * plays the opening one and starts Load(), which fills the view and later permits closing.
 * HideLargeImage() aims the way back at the item and plays it. The item hears of the end in two
 * steps: HideLargeImage() when closing begins and LargeImageDestroyed() when this object goes.
 */
#include "cards/holder/large_player_card_item.h"

#include "cards/card/card_keys.h"
#include "cards/card/card_scale.h"
#include "cards/card/card_templates.h"
#include "core/app/simple_coroutine.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/rect_transform.h"

namespace qylvane {
namespace {

engine::ScreenSize Screen() { return engine::Runtime::Current().Get<engine::CanvasSystem>().screenSize(); }

}  // namespace

// The nearest canvas at or above this object counts; without one the scale is 1.
float LargePlayerCardItem::CanvasScale() const {
  for (const engine::GameObject* o = &gameObject(); o; o = o->parent())
    if (auto* canvas = o->GetComponent<engine::Canvas>()) return canvas->scaleFactor();
  return 1;
}

float LargePlayerCardItem::GetRelScale() const {
  const engine::ScreenSize screen = Screen();
  return CardScale::RelScale(static_cast<float>(screen.width), static_cast<float>(screen.height), CanvasScale());
}

void LargePlayerCardItem::SetInfo(PlayerCardItem& parentItem, const OwnQylcardInfo& card) {
  parentItem_ = &parentItem;
  qylcard_ = card;
  const engine::ScreenSize screen = Screen();
  const float a = CardScale::DisplayScale(static_cast<float>(screen.width), static_cast<float>(screen.height));
  // Only ever shrinks the default size: a display scale of 0.8 gives 720 x 1080, while 1 or more
  // leaves 900 x 1350. This must come before the tweens are aimed, as they read the result.
  if (a < 1) openSize_ = {kOpenWidth * a, kOpenHeight * a};
  const float f = CanvasScale();
  if (toUnlockedRectTween) {
    toUnlockedRectTween->targetSizeDelta = openSize_;
    if (!toUnlockedRectTween->extraTargets.empty()) {
      const float end = openSize_.x / CardTemplates::kWidth;
      toUnlockedRectTween->extraTargets.front().end = {end, end, end, end};
    }
    // The middle of the screen, shifted in y by 95.5 units times both scales. On a 1080 x 1920
    // screen with both scales at 1 the target is (540, 1055.5).
    toUnlockedRectTween->targetPosition = {static_cast<float>(screen.width / 2),
                                           GetRelScale() * 95.5f * f + static_cast<float>(screen.height / 2)};
    toUnlockedRectTween->Play();
  }
  if (backTween && !backTween->extraTargets.empty()) {
    // The way back starts at the ratio where the opening ended; another value would make the
    // content jump.
    const float start = openSize_.x / CardTemplates::kWidth;
    backTween->extraTargets.front().start = {start, start, start, start};
  }
  StartRoutine(Load(), "LoadLargeCard");
}

engine::Routine LargePlayerCardItem::Load() {
  const std::optional<std::string> key = CardKeys::TemplateKey(TextOf(qylcard_.qylcard.layoutId));
  if (!key) co_return;
  auto loaded = std::make_shared<std::optional<std::string>>();
  engine::Routine load = assetRef_.Load(*key, loaded);
  co_await std::move(load);
  view_ = *loaded && content ? CardTemplateRef::Copy(**loaded, *content) : nullptr;
  if (view_) {
    view_->ToOwnedCard(qylcard_, false, false);
    view_->EnableSpecialEffect();
    // The delay counts from the moment the view is filled, not from the tap. The callback keeps
    // its own reference and tests it, because the card may be gone by then.
    SimpleCoroutine::SimpleDelay(*this, static_cast<float>(kHiResDelay), [view = view_] {
      if (view) view->LoadHiResImage();
    });
  } else {
    engine::Log::Error("The large card's template `" + *key + "` did not load");
  }
  // Also waited for after a failed load, so that an empty large card can still be closed.
  co_await engine::WaitSeconds(kHiResDelay);
  allowHide_ = true;
}

void LargePlayerCardItem::HideLargeImage() {
  // A tap before the wait in Load() is over does nothing, and neither does a second one during the
  // way back.
  if (hideInvoked_ || !allowHide_) return;
  hideInvoked_ = true;
  if (backTween && parentItem_) {
    // The item's place and size are read now, not at opening, so the card returns to where the
    // item is at this moment.
    const engine::RectTransform& item = engine::RectTransform::Of(parentItem_->gameObject());
    const engine::Vector3 at = item.position();
    backTween->targetPosition = {at.x, at.y};
    backTween->targetSizeDelta = {item.rect().width, item.rect().height};
    if (!backTween->extraTargets.empty()) {
      const float end = item.rect().width / CardTemplates::kWidth;
      backTween->extraTargets.front().end = {end, end, end, end};
    }
    backTween->Play();
  } else {
    // With no tween or no item there is no way back to wait for, so the object goes at once.
    DestroyObject();
  }
  if (view_) view_->DisableSpecialEffect();
  if (parentItem_) parentItem_->HideLargeImage();
}

void LargePlayerCardItem::DestroyObject() {
  assetRef_.Release();
  if (parentItem_) parentItem_->LargeImageDestroyed();
  engine::Destroy(&gameObject());
}

// Covers an object destroyed by other means than DestroyObject(). After DestroyObject() it
// releases a second time, so Release() has to stand repeated calls.
void LargePlayerCardItem::OnDestroy() { assetRef_.Release(); }

}  // namespace qylvane
