/*
 * Runs the make-card editor as two cooperating objects, the card copy and the panel. The card's
 * SetInfo makes the panel and starts Begin, which loads the copy, moves it into the panel and
 * calls Enter to give input back. From then on the panel passes picks and button presses to its
 * MakeCardStage and carries out the action it returns, mostly through the card. Each object
 * releases its own lock and destroys itself, so a path that ends the editor has to close both.
 */
#include "collections/editors/make_card_controls.h"

#include <algorithm>

#include "cards/bar/player_bar_control.h"
#include "cards/bar/player_bar_template.h"
#include "cards/card/card_keys.h"
#include "cards/card/card_templates.h"
#include "collections/illustrations/illustration_rules.h"
#include "collections/layouts/collections_layout_tab_control.h"
#include "core/app/simple_coroutine.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "online/session/session_hooks.h"

namespace qylvane {

namespace {

// The distinct owned illustrations, in the order of their first appearance: the illustrations grid's
// owned part.
std::vector<std::string> OwnedIllustrations() {
  std::vector<std::string> keys;
  User* user = SessionHooks::Current().User();
  if (!user) return keys;
  for (const IllustrationRules::Entry& entry : IllustrationRules::GridEntries(user->getItems, {}, {}))
    keys.push_back(entry.key);
  return keys;
}

}  // namespace

// One illustration entry.

void MakeCardArtItemControl::SetInfo(MakeCardPanelControl& panel, const std::string& key) {
  panel_ = &panel;
  key_ = key;
  if (coverLoader) coverLoader->SetCode(key);
  SetSelected(false);
}

void MakeCardArtItemControl::Click() {
  if (MakeCardPanelControl* panel = panel_.Get()) panel->SelectArt(*this);
}

void MakeCardArtItemControl::SetSelected(bool selected) {
  if (selectedMark) selectedMark->SetActive(selected);
}

// The editor's card.

void MakeCardItemControl::SetInfo(LargeLayoutItem& view) {
  parentItem_ = &view;
  if (QylcardControl* large = view.CurrentQylcardControl())
    largeScale_ = engine::RectTransform::Of(large->gameObject()).localScale().x;
  if (cardRect) cardRect->SetLocalScale({largeScale_, largeScale_, 1});
  CollectionsLayoutTabControl* tab = view.tab();
  // A missing tab, factory or parent ends in the same null panel as a failed creation, so one
  // branch handles them all.
  MakeCardPanelControl* panel =
      tab && tab->makeEditorPanel && tab->LargeLayoutParent ? tab->makeEditorPanel(*tab->LargeLayoutParent) : nullptr;
  if (!panel) {
    engine::Log::Error("The make-card panel could not be made");
    Abandon();
    return;
  }
  // Both links are set before Begin starts, because Begin ends by entering the panel and the
  // panel's buttons act on the card.
  panel_ = panel;
  panel->SetItem(*this);
  StartRoutine(Begin(), "MakeCardItem");
}

engine::Routine MakeCardItemControl::Begin() {
  LargeLayoutItem* view = parentItem_.Get();
  // Without a template key nothing is loaded, the result stays empty, and the failure branch below
  // takes over.
  const std::optional<std::string> key = view ? CardKeys::TemplateKey(view->Key()) : std::nullopt;
  auto loaded = std::make_shared<std::optional<std::string>>();
  if (key) {
    engine::Routine load = assetRef_.Load(*key, loaded);
    co_await std::move(load);
  }
  qylcard_ = *loaded && content ? CardTemplateRef::Copy(**loaded, *content) : nullptr;
  if (!qylcard_) {
    engine::Log::Error("The make-card editor's card did not load");
    Abandon();
    co_return;
  }
  qylcard_->ToPlayerCard(true, true);
  qylcard_->EnableSpecialEffect();
  // The view is tested again because it may have gone while the template was loading.
  if (parentItem_) qylcard_->SyncSpecialEffect(parentItem_->CurrentQylcardControl());
  co_await engine::NextFrame();
  qylcard_->LoadHiResImage();
  co_await engine::NextFrame();
  if (MakeCardPanelControl* panel = panel_.Get()) {
    // The card is moved first, so the panel's input delay counts from its arrival.
    BackToSelectBG();
    panel->Enter();
  }
}

void MakeCardItemControl::MoveTo(engine::RectTransform* target, float scale) {
  if (!target) return;
  // The node drops its old placement and is centred at scale 1, which leaves the size to cardRect
  // alone. A scale left on the node would multiply with it.
  gameObject().SetParent(&target->gameObject(), false);
  engine::RectTransform& self = engine::RectTransform::Of(gameObject());
  self.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  self.SetAnchoredPosition({0, 0});
  self.SetLocalScale({1, 1, 1});
  if (cardRect) cardRect->SetLocalScale({scale, scale, 1});
}

engine::GameObject* MakeCardItemControl::place() const { return gameObject().parent(); }

void MakeCardItemControl::BackToSelectBG() {
  MakeCardPanelControl* panel = panel_.Get();
  if (!panel || !panel->cardRectTransform) return;
  // The card takes the width of its place: a place half as wide as kWidth gives scale 0.5.
  const float scale = panel->cardRectTransform->rect().width / CardTemplates::kWidth;
  MoveTo(panel->cardRectTransform.Get(), scale);
}

void MakeCardItemControl::SetBG(const std::string& key) {
  // Kept apart from the card's picture, because Over saves this key to the user's card.
  bgKey_ = key;
  if (qylcard_) qylcard_->SetBG(key);
  StartRoutine(HoldAfterPick(), "MakeCardPick");
}

// DestroySelf and OnDestroy release the lock too, since the editor can close during the wait.
engine::Routine MakeCardItemControl::HoldAfterPick() {
  pickLock_ = kit::InputLock::Take();
  co_await engine::WaitSeconds(kPickLockSeconds);
  pickLock_.Release();
}

void MakeCardItemControl::Confirm() {
  // Captures the card's reference, not this object, and tests it when the delay is over, as the
  // card may be gone by then.
  SimpleCoroutine::SimpleDelay(*this, static_cast<float>(kHiResAgainSeconds), [card = qylcard_] {
    if (card) card->LoadHiResImage();
  });
  // Refreshes the target before it is read below.
  PlayerBarControl::UpdateQylcardTarget();
  // Over the bar's card place, at the size the bar shows its card (the bar's own layer stays hidden until
  // its card-hide plays); without a bar the card waits in the panel.
  engine::RectTransform* target = PlayerBarControl::QylcardTarget();
  MakeCardPanelControl* panel = panel_.Get();
  if (!target || !panel) return;
  // The size is the bar's card scale times the target's own scale, because the card hangs under
  // the panel and does not inherit the latter.
  MoveTo(&engine::RectTransform::Of(panel->gameObject()), PlayerBarTemplate::kCardScale * target->localScale().x);
  // Has to follow MoveTo, which resets the position to the parent's centre.
  engine::RectTransform::Of(gameObject()).SetPosition(target->position());
}

void MakeCardItemControl::Over(std::function<void()> onAnimStart) {
  LargeLayoutItem* view = parentItem_.Get();
  User* user = SessionHooks::Current().User();
  // The empty arguments leave their fields alone. bgKey_ is itself optional, so without a pick the
  // background stays as well.
  if (user && view) user->qylcard.SetInfo(std::nullopt, std::nullopt, std::nullopt, std::nullopt, bgKey_, view->Key());
  if (view) {
    view->ShowElements();
    view->ShowLayout(true);
  }
  // Called once: by the bar when its card-hide starts, or at once when there is no bar to fly into.
  auto done = std::make_shared<bool>(false);
  engine::Ref<MakeCardItemControl> self = this;
  // The bar and the timer get separate copies of this function; the shared flag makes whichever
  // comes second do nothing.
  auto finish = [done, self, onAnimStart = std::move(onAnimStart)] {
    if (*done) return;
    *done = true;
    // The callback may close the panel, and the card can be sitting under it, so self is tested
    // only afterwards.
    if (onAnimStart) onAnimStart();
    if (self) self->DestroySelf();
  };
  if (!PlayerBarControl::controller()) {
    finish();
    return;
  }
  PlayerBarControl::PlayQylcardHide(view ? view->CurrentQylcardControl() : nullptr, finish);
  // A bar whose card cannot be shown never starts its animation; the editor still closes.
  SimpleCoroutine::SimpleDelay(*this, static_cast<float>(PlayerBarControl::kUnlockSeconds), finish);
}

void MakeCardItemControl::Cancel() {
  LargeLayoutItem* view = parentItem_.Get();
  if (view) view->ShowElements();
  if (qylcard_) qylcard_->HideBG();
  // Begin copied the effect from the large card to the editor's copy; this hands it back before
  // the copy is destroyed.
  if (view && view->CurrentQylcardControl()) view->CurrentQylcardControl()->SyncSpecialEffect(qylcard_.Get());
  DestroySelf();
}

// Used when the panel or the card fails. The panel may not exist yet, so each part is closed only
// if it is there.
void MakeCardItemControl::Abandon() {
  if (MakeCardPanelControl* panel = panel_.Get()) panel->DestroySelf();
  if (LargeLayoutItem* view = parentItem_.Get()) view->ShowElements();
  DestroySelf();
}

void MakeCardItemControl::DestroySelf() {
  assetRef_.Release();
  pickLock_.Release();
  LargeLayoutItem* view = parentItem_.Get();
  // Cleared before the view is told, so a second call leaves the view alone.
  parentItem_ = nullptr;
  if (view) view->ShowLayout(false);
  engine::World::Current().Destroy(gameObject());
}

// Covers a destruction that does not come through DestroySelf, such as the parent being destroyed.
// After DestroySelf the releases run a second time.
void MakeCardItemControl::OnDestroy() {
  assetRef_.Release();
  pickLock_.Release();
}

// The panel.

void MakeCardPanelControl::Start() {
  const std::vector<std::string> keys = OwnedIllustrations();
  for (size_t i = 0; i < keys.size(); ++i) {
    MakeCardArtItemControl* entry =
        makeArtItem && contentTransform ? makeArtItem(*contentTransform, static_cast<int>(i)) : nullptr;
    // An entry that could not be made is skipped, so entries_ can be shorter than the list of
    // illustrations.
    if (!entry) continue;
    entry->SetInfo(*this, keys[i]);
    entries_.emplace_back(entry);
  }
  if (confirmButton) confirmButton->SetInteractable(stage_.confirmEnabled());
  // Held while the card loads. Enter gives it back on success, DestroySelf or OnDestroy otherwise.
  lock_ = kit::InputLock::Take();
  StartRoutine(FitCard(), "MakeCardPanel.Fit");
}

engine::Routine MakeCardPanelControl::FitCard() {
  // Gives the layout a frame to settle before the target's height is read.
  co_await engine::NextFrame();
  if (!cardTargetRectTransform || !cardRectTransform) co_return;
  const float s = MakeCardStage::CardScale(cardTargetRectTransform->rect().height);
  // Only shrinks the card's place; a tall target leaves it at its template scale.
  if (s < 1) cardRectTransform->SetLocalScale({s, s, 1});
}

void MakeCardPanelControl::Enter() {
  // The half second counts from the card's arrival, so a slow load lengthens the time input is
  // held.
  SimpleCoroutine::SimpleDelay(*this, static_cast<float>(kEnterSeconds), [this] { lock_.Release(); });
}

void MakeCardPanelControl::SelectArt(MakeCardArtItemControl& entry) {
  // The stage decides whether a pick counts. A refused one changes neither the mark nor the
  // background.
  if (!stage_.SelectArt(entry.Key())) return;
  if (MakeCardArtItemControl* previous = selected_.Get()) previous->SetSelected(false);
  selected_ = &entry;
  entry.SetSelected(true);
  if (confirmButton) confirmButton->SetInteractable(true);
  if (MakeCardItemControl* card = itemControl_.Get()) card->SetBG(entry.Key());
}

void MakeCardPanelControl::Confirm() {
  MakeCardItemControl* card = itemControl_.Get();
  switch (stage_.Confirm()) {
    case MakeCardStage::Action::FlyToPlayerBar:
      if (card) card->Confirm();
      break;
    case MakeCardStage::Action::Save:
      if (card) {
        // With a card, the panel stays until the card reports that the bar's animation starts or
        // its fallback timer runs out. The reference is tested because the panel may already be
        // gone.
        card->Over([self = engine::Ref<MakeCardPanelControl>(this)] {
          if (self) self->DestroySelf();
        });
      } else {
        DestroySelf();
      }
      break;
    default: break;
  }
}

void MakeCardPanelControl::Cancel() {
  MakeCardItemControl* card = itemControl_.Get();
  // One button serves both steps: the stage either brings the card back to the panel or closes the
  // editor.
  switch (stage_.Cancel()) {
    case MakeCardStage::Action::BackToChoose:
      if (card) card->BackToSelectBG();
      break;
    case MakeCardStage::Action::Close:
      if (card) card->Cancel();
      // The card's Cancel ends only the card, so the panel has to close itself.
      DestroySelf();
      break;
    default: break;
  }
}

void MakeCardPanelControl::LateUpdate() { stage_.EndFrame(); }

void MakeCardPanelControl::DestroySelf() {
  lock_.Release();
  engine::World::Current().Destroy(gameObject());
}

void MakeCardPanelControl::OnDestroy() { lock_.Release(); }

}  // namespace qylvane
