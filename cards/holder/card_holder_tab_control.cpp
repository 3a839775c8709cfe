/*
 * Builds and animates one page of the holder. Init must give it the holder and, for a set page,
 * the set before Show starts a rebuild, which turns the entries from HolderPages into headers and
 * card items under contentTransform. SetStatus switches the page at once, PlayEnterExitAnim does
 * so with a slide, and both decide whether the page takes touches. Clear empties the page and
 * switches its layout components off until the next rebuild.
 */
#include "cards/holder/card_holder_tab_control.h"

#include <vector>

#include "cards/holder/card_holder_control.h"
#include "cards/holder/holder_pages.h"
#include "cards/holder/player_card_item.h"
#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "online/session/session_hooks.h"

namespace qylvane {

void CardHolderTabControl::Init(CardHolderControl& holder, std::optional<StaticCardsSet> set) {
  holder_ = &holder;
  currentSet_ = std::move(set);
}

CardHolderControl* CardHolderTabControl::cardHolderControl() const { return holder_.Get(); }

void CardHolderTabControl::Start() {
  if (engine::GameObject* parent = gameObject().parent()) parentRectTransform_ = &engine::RectTransform::Of(*parent);
  StartRoutine(StartSize(), "PageSize");
}

engine::Routine CardHolderTabControl::StartSize() {
  co_await engine::NextFrame();
  co_await engine::NextFrame();
  UpdateSize();
}

void CardHolderTabControl::UpdateSize() {
  if (!parentRectTransform_ || !scrollContent) return;
  const engine::Rect parent = parentRectTransform_->rect();
  // A parent not yet laid out has no width, and a scale of 0 would divide by zero below.
  if (parent.width <= 0) return;
  // A parent of 720 by 1200 gives s = 2/3: the content becomes 1080 by 1800 and, once scaled,
  // fills 720 by 1200 again.
  const float s = parent.width / kPageWidth;
  scrollContent->SetLocalScale({s, s, 1});
  scrollContent->SetSizeDelta({kPageWidth, parent.height / s});
}

engine::RoutineHandle CardHolderTabControl::Show() { return StartRoutine(Rebuild(), "PageRebuild"); }

void CardHolderTabControl::DestroyChildren() {
  if (!contentTransform) return;
  // A copy, since destroying a child may change the list being walked.
  const std::vector<engine::GameObject*> children = contentTransform->gameObject().children();
  for (engine::GameObject* child : children) engine::Destroy(child);
}

engine::Routine CardHolderTabControl::Rebuild() {
  // Clear switches both off, so a rebuild has to switch them on again before adding children.
  if (flowLayoutGroup) flowLayoutGroup->SetEnabled(true);
  if (contentSizeFitter) contentSizeFitter->SetEnabled(true);
  if (contentTransform) contentTransform->SetAnchoredPosition({0, 0});
  DestroyChildren();
  if (!contentTransform) co_return;
  User* user = SessionHooks::Current().User();
  const std::vector<OwnQylcardInfo> none;
  // Read only before the first wait; it refers to the user's own list or to the local empty one.
  const std::vector<OwnQylcardInfo>& owned = user ? user->ownQylcards.qylcards : none;
  const std::vector<HolderPages::Entry> entries =
      currentSet_ ? HolderPages::SetPage(*currentSet_, owned) : HolderPages::AllCards(owned);
  std::vector<engine::RoutineHandle> loads;
  for (const HolderPages::Entry& entry : entries) {
    if (entry.isHeader) {
      engine::GameObject* header = engine::Instantiate(kHeaderTemplate, &contentTransform->gameObject());
      if (auto* text = header ? header->GetComponentInChildren<engine::Text>() : nullptr) text->SetText(entry.header);
      continue;
    }
    engine::GameObject* made = engine::Instantiate(kItemTemplate, &contentTransform->gameObject());
    auto* item = made ? made->GetComponent<PlayerCardItem>() : nullptr;
    if (!item) {
      engine::Log::Error("The card holder's item template is missing");
      continue;
    }
    // Only the handles are gathered here; the loop at the end awaits them, so the cards load side
    // by side. An item that can't be made is logged and doesn't stop the rest.
    loads.push_back(item->SetInfo(entry.card, *this, entry.allowLarge));
  }
  for (const engine::RoutineHandle& load : loads) co_await load;
}

void CardHolderTabControl::SetStatus(bool isShow) {
  // A slide still running would go on changing the alpha set below.
  for (TweenOneShootControl* set :
       {enterFromLeftAnim.Get(), enterFromRightAnim.Get(), exitToLeftAnim.Get(), exitToRightAnim.Get()})
    if (set) set->Stop();
  if (canvasGroup) {
    canvasGroup->SetAlpha(isShow ? 1 : 0);
    canvasGroup->SetBlocksRaycasts(isShow);
    canvasGroup->SetInteractable(isShow);
  }
  if (isShow && scrollContent) scrollContent->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
}

void CardHolderTabControl::SetLargeCardStatus(bool isShow) {
  if (holder_) holder_->SetTopBarShow(!isShow);
  TweenOneShootControl* play = isShow ? showLargeCardAnim.Get() : hideLargeCardAnim.Get();
  TweenOneShootControl* stop = isShow ? hideLargeCardAnim.Get() : showLargeCardAnim.Get();
  if (stop) stop->Stop();
  if (play) play->Play();
}

void CardHolderTabControl::PlayEnterExitAnim(bool enter, bool moveLeft) {
  // The direction is that of the pages: moving left, the new page enters from the right and the
  // old one leaves to the left. The alpha is left to the fade in the chosen animation.
  TweenOneShootControl* set = moveLeft ? (enter ? enterFromRightAnim.Get() : exitToLeftAnim.Get())
                                       : (enter ? enterFromLeftAnim.Get() : exitToRightAnim.Get());
  // Only the page shown takes touches.
  if (canvasGroup) {
    canvasGroup->SetBlocksRaycasts(enter);
    canvasGroup->SetInteractable(enter);
  }
  if (set) set->Play();
}

void CardHolderTabControl::Clear() {
  DestroyChildren();
  if (contentSizeFitter) contentSizeFitter->SetEnabled(false);
  if (flowLayoutGroup) flowLayoutGroup->SetEnabled(false);
}

}  // namespace qylvane
