/*
 * Runs the layouts tab from its grid of cells to the large view and the make-card editor. Reload
 * builds one cell per owned layout, a tap on a cell builds the large view, and that view creates
 * the make-card entry and, on request, the editor's card. The objects refer to each other through
 * engine::Ref and test it before use, because any of them may be destroyed first. Opening hides
 * the tab's controls and the tapped cell; closing brings the controls back at once and the cell
 * when the view's OnDestroy runs. Card templates load in coroutines, so a view can exist for a
 * while without its card.
 */
#include "collections/layouts/collections_layout_tab_control.h"

#include "cards/bar/player_bar_control.h"
#include "cards/card/card_keys.h"
#include "cards/card/card_templates.h"
#include "collections/editors/make_card_controls.h"
#include "collections/layouts/layout_rules.h"
#include "collections/scene/collections_control.h"
#include "collections/scene/player_bar_countdown.h"
#include "core/app/game_manager.h"
#include "core/app/simple_coroutine.h"
#include "core/save/save_management.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_system.h"
#include "online/session/session_hooks.h"
#include "ui/navigation/bottom_bar.h"

namespace qylvane {

namespace {

// The copy of a card template fills `holder`: the template's units scaled to the holder's width.
void FitCard(engine::GameObject& holder) {
  // One factor, taken from the width, serves both axes, so the card keeps its proportions. A
  // holder 288 wide scales its children by 288 / kWidth. The holder itself is set to scale 1 so
  // that its own scale does not multiply into theirs.
  const float width = engine::RectTransform::Of(holder).rect().width;
  engine::RectTransform::Of(holder).SetLocalScale({1, 1, 1});
  for (engine::GameObject* child : holder.children()) {
    const float s = width / CardTemplates::kWidth;
    engine::RectTransform::Of(*child).SetLocalScale({s, s, 1});
  }
}

}  // namespace

// The cell.

void LayoutItem::SetInfo(CollectionsLayoutTabControl& tab, const std::string& key) {
  tab_ = &tab;
  key_ = key;
  if (std::optional<std::string> templateKey = CardKeys::TemplateKey(key)) {
    StartRoutine(Load(*templateKey), "LoadLayoutCard");
  }
  // The listener captures this, so OnDestroy must remove it. It may fire before the template has
  // loaded, which is why UpdateQylcard tests view_.
  QylcardInfo::AddInfoChangedListener(this, [this] { UpdateQylcard(); });
  User* user = SessionHooks::Current().User();
  const std::string flag = SaveManagement::GetNewItemKey(key_, user ? user->_id : std::string());
  const bool fresh = SaveManagement::Current().LoadBool(flag, false);
  // The key is kept only while the layout is new. An empty hintDotKey_ later means there is
  // nothing left to clear or save.
  hintDotKey_ = fresh ? std::optional<std::string>(flag) : std::nullopt;
  if (newLayoutHintDot) newLayoutHintDot->SetActive(fresh);
}

// The key is taken by value because the coroutine outlives the local string in SetInfo. The shared
// pointer carries the result out of the nested load and stays empty inside if that load brought
// nothing.
engine::Routine LayoutItem::Load(std::string templateKey) {
  auto loaded = std::make_shared<std::optional<std::string>>();
  engine::Routine load = assetRef_.Load(templateKey, loaded);
  co_await std::move(load);
  // Without its template the cell stays empty.
  if (!*loaded || !content) co_return;
  view_ = CardTemplateRef::Copy(**loaded, *content);
  if (!view_) co_return;
  FitCard(*content);
  UpdateQylcard();
}

void LayoutItem::UpdateQylcard() {
  if (view_) view_->ToPlayerCard(false, true);
}

void LayoutItem::ShowLargeImage() {
  CollectionsLayoutTabControl* tab = tab_.Get();
  // Only one large view may be open per tab. The operation lock is asked last, so it is not
  // touched when the tab is gone or a view is already open.
  if (!tab || tab->largeView() || !CollectionsControl::GetOperationLock()) return;
  LargeLayoutItem* view =
      tab->makeLargeView && tab->LargeLayoutParent ? tab->makeLargeView(*tab->LargeLayoutParent) : nullptr;
  // Without its template the tab stays as it was: nothing opened, nothing held.
  if (!view) return;
  tab->SetUI(false);
  if (canvasGroup) canvasGroup->SetAlpha(0);
  // The view is registered before it is filled, so largeView() already blocks a second opening
  // while SetInfo runs.
  tab->SetLargeView(view);
  view->SetInfo(*this, key_);
  // A layout counts as seen once its large view opened.
  HideNewLayoutHintDot();
}

// Restores the tab's controls only. The cell's own opacity waits for LargeImageDestroyed, which
// also covers a view destroyed without being closed by a tap.
void LayoutItem::HideLargeImage() {
  if (CollectionsLayoutTabControl* tab = tab_.Get()) tab->SetUI(true);
}

void LayoutItem::HideNewLayoutHintDot() {
  if (!hintDotKey_) return;
  // Saved as false at once, so the dot does not return after a reload. Clearing the key makes
  // repeated calls from opening, switching tabs and disabling harmless.
  SaveManagement::Current().SaveBool(*hintDotKey_, false);
  hintDotKey_.reset();
  if (newLayoutHintDot) newLayoutHintDot->SetActive(false);
}

void LayoutItem::LargeImageDestroyed() {
  if (canvasGroup) canvasGroup->SetAlpha(1);
}

void LayoutItem::OnDestroy() {
  QylcardInfo::RemoveInfoChangedListener(this);
  assetRef_.Release();
}

// The make-card entry.

void LargeLayoutMakeCardControl::MakeCard() {
  if (LargeLayoutItem* view = parentItem_.Get()) view->MakeCard();
}

void LargeLayoutMakeCardControl::SetVisible(bool visible) {
  if (group) {
    // Opacity alone would leave an invisible button that still takes taps, so input is switched
    // along with it.
    group->SetAlpha(visible ? 1.0f : 0.0f);
    group->SetInteractable(visible);
    group->SetBlocksRaycasts(visible);
  }
}

void LargeLayoutMakeCardControl::Hide() { engine::World::Current().Destroy(gameObject()); }

// The large view.

CollectionsLayoutTabControl* LargeLayoutItem::tab() const {
  // Null once the cell is gone, since the view reaches the tab only through its cell; callers have
  // to check.
  LayoutItem* parent = parent_.Get();
  return parent ? parent->tabControl() : nullptr;
}

void LargeLayoutItem::SetInfo(LayoutItem& parent, const std::string& key) {
  parent_ = &parent;
  key_ = key;
  const engine::ScreenSize screen = engine::Runtime::Current().Get<engine::CanvasSystem>().screenSize();
  if (card) {
    // The size must be set before the load starts, because FitCard measures the holder's width to
    // scale the card.
    const LayoutRules::Size size = LayoutRules::OpenSize(screen.width, screen.height);
    card->SetSizeDelta({size.width, size.height});
    const LayoutRules::Point at = LayoutRules::OpenTarget(screen.width, screen.height, CanvasScaleOf(gameObject()));
    card->SetPosition({at.x, at.y, 0});
  }
  if (std::optional<std::string> templateKey = CardKeys::TemplateKey(key)) {
    StartRoutine(Load(*templateKey), "LoadLargeLayoutCard");
  } else {
    // A key without a template has no card to wait for, but the view still becomes closable after
    // the same delay.
    SimpleCoroutine::SimpleDelay(*this, static_cast<float>(kCloseDelay), [this] { allowHide_ = true; });
  }
  User* user = SessionHooks::Current().User();
  CollectionsLayoutTabControl* owner = tab();
  if (user && owner && owner->makeMakeCardEntry && owner->LargeLayoutParent &&
      LayoutRules::OwnsIllustration(user->getItems)) {
    // The entry is a child of the large views' parent, not of this view, so it does not disappear
    // with the view and has to be destroyed separately.
    entry_ = owner->makeMakeCardEntry(*owner->LargeLayoutParent);
    if (entry_) entry_->SetInfo(*this);
  }
}

engine::Routine LargeLayoutItem::Load(std::string templateKey) {
  auto loaded = std::make_shared<std::optional<std::string>>();
  engine::Routine load = assetRef_.Load(templateKey, loaded);
  co_await std::move(load);
  view_ = *loaded && content ? CardTemplateRef::Copy(**loaded, *content) : nullptr;
  if (view_) {
    FitCard(*content);
    view_->ToPlayerCard(false, true);
    view_->EnableSpecialEffect();
    // The delay is not awaited, so it runs alongside the closing delay below. It captures its own
    // Ref and tests it, as the card may be gone by then.
    SimpleCoroutine::SimpleDelay(*this, static_cast<float>(kHiResDelay), [view = view_] {
      if (view) view->LoadHiResImage();
    });
  } else {
    engine::Log::Error("The large layout's card `" + templateKey + "` did not show");
  }
  // Closable after its half second either way: a card that failed to load never holds the view open.
  co_await engine::WaitSeconds(kCloseDelay);
  allowHide_ = true;
}

void LargeLayoutItem::HideLargeImage() {
  // Refuses a second close, a close before the delay has passed, and any close while the editor's
  // card is open.
  if (hideInvoked_ || !allowHide_ || editorCard_) return;
  hideInvoked_ = true;
  countdown_.HideNow();
  if (view_) view_->DisableSpecialEffect();
  if (LayoutItem* parent = parent_.Get()) parent->HideLargeImage();
  if (entry_) entry_->Hide();
  DestroyObject();
}

void LargeLayoutItem::DestroyObject() {
  // OnDestroy releases the same reference again, so Release has to tolerate a second call.
  assetRef_.Release();
  engine::World::Current().Destroy(gameObject());
}

// Also cleans up when the view is destroyed without HideLargeImage, for instance with its parent,
// so no entry or editor card is left behind and the cell becomes visible again.
void LargeLayoutItem::OnDestroy() {
  assetRef_.Release();
  if (entry_) engine::World::Current().Destroy(entry_->gameObject());
  if (editorCard_) editorCard_->DestroySelf();
  if (LayoutItem* parent = parent_.Get()) parent->LargeImageDestroyed();
}

void LargeLayoutItem::MakeCard() {
  if (editorCard_ || hideInvoked_) return;
  CollectionsLayoutTabControl* owner = tab();
  MakeCardItemControl* made =
      owner && owner->makeEditorCard ? owner->makeEditorCard(engine::RectTransform::Of(gameObject())) : nullptr;
  if (!made) return;
  // From here the editor's card stands in for the view's own, at the same position. editorCard_ is
  // set before made->SetInfo, and until ShowLayout clears it the view can neither close nor open a
  // second editor.
  countdown_.HideNow();
  if (layoutItemFade) layoutItemFade->SetAlpha(0);
  if (entry_) entry_->SetVisible(false);
  BottomBar::SetBackButtonShow(false);
  editorCard_ = made;
  if (card) {
    engine::RectTransform& at = engine::RectTransform::Of(made->gameObject());
    at.SetPosition(card->position());
  }
  made->SetInfo(*this);
}

// Undoes only half of MakeCard, the entry and the back button. ShowLayout undoes the rest: the
// card's opacity and the editorCard_ block.
void LargeLayoutItem::ShowElements() {
  if (entry_) entry_->SetVisible(true);
  BottomBar::SetBackButtonShow(true);
}

void LargeLayoutItem::ShowLayout(bool fadeIn) {
  editorCard_ = nullptr;
  if (layoutItemFade) layoutItemFade->SetAlpha(1);
  // The card was made: the bar shown for its flight hides again.
  if (fadeIn) countdown_.Start();
}

void LargeLayoutItem::Update() { countdown_.Tick(GameManager::DeltaTime()); }

// The tab.

void CollectionsLayoutTabControl::Start() { Reload(); }

// Leaving the page counts as having seen every layout, even those never opened. OnTabChanged does
// the same when another tab comes to the front.
void CollectionsLayoutTabControl::OnDisable() {
  for (const auto& item : items_)
    if (LayoutItem* i = item.Get()) i->HideNewLayoutHintDot();
}

void CollectionsLayoutTabControl::OnTabChanged(bool toFront) {
  if (toFront) return;
  for (const auto& item : items_)
    if (LayoutItem* i = item.Get()) i->HideNewLayoutHintDot();
}

void CollectionsLayoutTabControl::Reload() {
  for (const auto& item : items_)
    if (LayoutItem* i = item.Get()) engine::World::Current().Destroy(i->gameObject());
  items_.clear();
  User* user = SessionHooks::Current().User();
  // Without a user the list is empty, so the empty hint shows. The hint is set before the template
  // check, so it is right even when no cells can be made.
  const std::vector<std::string> keys = user ? LayoutRules::GridKeys(user->getItems) : std::vector<std::string>{};
  SetEmptyHintStatus(keys.empty());
  if (!contentTransform || !makeCell) return;
  for (size_t i = 0; i < keys.size(); ++i) {
    LayoutItem* item = makeCell(*contentTransform, static_cast<int>(i));
    // A cell that could not be made leaves a gap, because the next one still gets its own index.
    if (!item) continue;
    item->SetInfo(*this, keys[i]);
    items_.emplace_back(item);
  }
}

void CollectionsLayoutTabControl::SetUI(bool show) {
  if (controls) controls->SetAlpha(show ? 1.0f : 0.0f);
}

}  // namespace qylvane
