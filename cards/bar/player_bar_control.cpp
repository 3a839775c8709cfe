/*
 * Keeps the menu's player bar in step with the signed-in user and runs the large view of the
 * user's own card. A press goes through ShowQylcard, which asks PlayerBarPress what to do and may
 * start ShowRoutine; that loads the card's template, moves the bar onto the card and makes the
 * copies. HideQylcard sends the bar home and leaves the copies to a delayed DestroyQylcard, with
 * isQylcardShown_ telling the delayed step whether the card was opened again meanwhile. Callers
 * without a bar at hand reach it through the controller that Start registers, and those calls do
 * nothing while there is none.
 */
#include "cards/bar/player_bar_control.h"

#include <utility>

#include "cards/bar/player_bar_press.h"
#include "cards/bar/rename_rule.h"
#include "cards/card/card_keys.h"
#include "cards/card/card_scale.h"
#include "core/app/simple_coroutine.h"
#include "core/catalogue/layout_color_table.h"
#include "core/save/save_management.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_system.h"
#include "menu/main/op_lock.h"
#include "online/server/qylvane_server.h"
#include "online/session/game_features.h"
#include "online/session/session_hooks.h"
#include "ui/kit/bound.h"
#include "ui/kit/input_lock.h"
#include "ui/layout/safe_area_helper.h"
#include "ui/popups/window_canvas_control.h"

namespace qylvane {
namespace {

engine::ScreenSize Screen() { return engine::Runtime::Current().Get<engine::CanvasSystem>().screenSize(); }

// Without a window canvas the message is only logged and done is not called, so a caller can't
// count on an answer.
void Popup(const std::string& titleKey, const std::string& textKey, WindowControl::Callback done = nullptr,
           int32_t type = 0) {
  if (WindowCanvasControl* canvas = WindowCanvasControl::Instance()) {
    canvas->LocalizedPopupWindow(titleKey, textKey, std::move(done), type);
  } else {
    engine::Log::Error("No popup layer for " + textKey);
  }
}

// Takes the nearest canvas, beginning with the object itself and going up its parents; 1 if there
// is none.
float CanvasScaleOf(const engine::GameObject& object) {
  for (const engine::GameObject* o = &object; o; o = o->parent())
    if (auto* canvas = o->GetComponent<engine::Canvas>()) return canvas->scaleFactor();
  return 1;
}

}  // namespace

// The shared state hangs on the current runtime and not on a C++ static, so it is looked up afresh
// on each call.
PlayerBarControl::State& PlayerBarControl::Statics() { return engine::Runtime::Current().Get<State>(); }

PlayerBarControl* PlayerBarControl::controller() { return Statics().controller.Get(); }

void PlayerBarControl::SetCardHolderOpener(std::function<void()> open) { Statics().openCardHolder = std::move(open); }

void PlayerBarControl::SetFirstShowFollowUp(std::function<void()> followUp) {
  Statics().firstShowFollowUp = std::move(followUp);
}

void PlayerBarControl::Start() {
  // Must come before the two updates below: both find the bar through controller() and would
  // return without doing anything.
  Statics().controller = this;
  // Remembered before the bar is ever moved onto a card; MoveBarTo(nullptr) brings it back here.
  if (rectTransform) origParent_ = rectTransform->gameObject().parent();
  UpdateUsername();
  UpdateCard();
  // The listener is registered under this bar's pointer, and OnDestroy removes it by the same
  // pointer.
  QylcardInfo::AddInfoChangedListener(this, &PlayerBarControl::UpdateCard);
  // A static method that looks the bar up when called, so the hook itself holds no pointer to this
  // bar.
  SessionHooks::Current().updateUsername = &PlayerBarControl::UpdateUsername;
}

void PlayerBarControl::OnDestroy() {
  QylcardInfo::RemoveInfoChangedListener(this);
  qylcardAssetRef_.Release();
}

engine::RectTransform* PlayerBarControl::QylcardTarget() {
  PlayerBarControl* bar = controller();
  return bar ? bar->qylcardTarget.Get() : nullptr;
}

void PlayerBarControl::UpdateUsername() {
  PlayerBarControl* bar = controller();
  User* user = SessionHooks::Current().User();
  if (!bar || !user || !bar->userName) return;
  // The label gets the form that RenameRule gives, not the raw name. ShowQylcard later reads the
  // label back as the shown name for its decision.
  bar->userName->SetText(RenameRule::Shown(user->username));
}

const LayoutColorInfo& PlayerBarControl::GetColorInfo(const std::string& layoutId) {
  // A card without a layout gets the default colours and never reaches the table.
  if (layoutId.empty()) return LayoutColorInfo::Default();
  return LayoutColorTable::GetLayoutColor(layoutId);
}

// Copies the user's card to the bar's own small view. Each widget is optional and skipped if
// unset. This also runs as the card's change listener, so it must stand being called repeatedly.
void PlayerBarControl::UpdateCard() {
  PlayerBarControl* bar = controller();
  User* user = SessionHooks::Current().User();
  if (!bar || !user) return;
  QylcardInfo& card = user->qylcard;
  if (bar->bioText) bar->bioText->SetText(card.GetBioText());
  const LayoutColorInfo& colours = GetColorInfo(TextOf(card.layoutId));
  if (bar->bioBG) bar->bioBG->SetColor(colours.bgColor1, colours.bgColor2);
  if (bar->bioText) bar->bioText->SetColor(colours.fgColor);
  // If the id gives no image key, the loader keeps the picture it had and the avatar's position is
  // left alone too.
  if (std::optional<std::string> avatar = CardKeys::ImageKey(TextOf(card.avatarId))) {
    if (bar->avatarLoader) bar->avatarLoader->SetCode(*avatar);
    if (bar->avatarRectTransform) card.ApplyAvatarPosition(*bar->avatarRectTransform);
  }
  if (std::optional<std::string> background = CardKeys::ImageKey(TextOf(card.backgroundId)))
    if (bar->bgLoader) bar->bgLoader->SetCode(*background);
}

// Fits the card view and the end values of its animations to the screen. Everything follows from
// the one scale s: for s = 0.5, c is about 0.302, d about 0.105, the hint dot's target 71 and the
// hint count's 0.45. It has to run before the animations play, since it sets the targets they move
// to.
void PlayerBarControl::UpdateQylcardTarget() {
  PlayerBarControl* bar = controller();
  if (!bar) return;
  const engine::ScreenSize screen = Screen();
  const float s = CardScale::TargetScale(static_cast<float>(screen.width), static_cast<float>(screen.height));
  for (engine::RectTransform* rect : {bar->qylcardTarget.Get(), bar->exchangeCardBGTransform.Get()})
    if (rect) rect->SetLocalScale({s, s, 1});
  const float c = s * 0.6048387f;
  if (bar->incomeCardTransform) {
    bar->incomeCardTransform->SetLocalScale({c, c, 1});
    // Half the scaled card's height plus 100 units, so the offset grows with the card while the
    // margin stays the same. The way out below uses the same sum with d, negated.
    bar->incomeCardTransform->SetAnchoredPosition({0, c * kCardHeight * 0.5f + 100});
  }
  const float d = s * 0.2093929f;
  if (bar->incomeCardAnim) bar->incomeCardAnim->target3 = {d, d, 1};
  if (bar->incomeCardOutAnim) bar->incomeCardOutAnim->target2 = {0, d * -kCardHeight * 0.5f - 100};
  if (bar->hintDotAnim) bar->hintDotAnim->target = {142 * s, 142 * s, 0, 0};
  if (bar->hintCountAnim) bar->hintCountAnim->target = {0.9f * s, 0.9f * s, 1, 0};
}

void PlayerBarControl::SetVisible(bool visible) {
  PlayerBarControl* bar = controller();
  // Asking for the state the bar already has changes nothing, so a running tween isn't started
  // again.
  if (!bar || bar->isShown_ == visible) return;
  bar->isShown_ = visible;
  TweenOneShootControl* play = visible ? bar->showTween.Get() : bar->hideTween.Get();
  TweenOneShootControl* stop = visible ? bar->hideTween.Get() : bar->showTween.Get();
  // The opposite tween is stopped first, or both could drive the bar at once.
  if (stop) stop->Stop();
  if (play) play->Play();
}

// Sets the end state at once, sharing isShown_ with SetVisible. Both tweens are stopped first,
// since one left running could go on changing the bar after the values set here.
void PlayerBarControl::SetVisibleFast(bool visible) {
  PlayerBarControl* bar = controller();
  if (!bar || bar->isShown_ == visible) return;
  bar->isShown_ = visible;
  if (bar->showTween) bar->showTween->Stop();
  if (bar->hideTween) bar->hideTween->Stop();
  if (bar->selfCanvasGroup) {
    bar->selfCanvasGroup->SetAlpha(visible ? 1 : 0);
    bar->selfCanvasGroup->SetBlocksRaycasts(visible);
  }
}

// Unlike SetVisible it keeps no flag: each call plays the tween again, and isShown_ stays as it
// was.
void PlayerBarControl::PlayEnterExitAnim(bool enter) {
  PlayerBarControl* bar = controller();
  if (!bar) return;
  TweenOneShootControl* play = enter ? bar->enterTween.Get() : bar->exitTween.Get();
  TweenOneShootControl* stop = enter ? bar->exitTween.Get() : bar->enterTween.Get();
  if (stop) stop->Stop();
  if (play) play->Play();
}

// Gives the avatar frame's position as it stands and its size times the canvas scale: a frame 100
// wide under a scale of 1.5 comes out 150 wide. The scale is found from the name label, and is 1
// if that is unset. Without a bar or a frame the result is an empty rectangle.
engine::Rect PlayerBarControl::GetAvatarTarget() {
  PlayerBarControl* bar = controller();
  if (!bar || !bar->avatarDefaultRectTransform) return {};
  const engine::RectTransform& frame = *bar->avatarDefaultRectTransform;
  const engine::Vector3 at = frame.position();
  const float scale = bar->userName ? CanvasScaleOf(bar->userName->gameObject()) : 1;
  const engine::Rect size = frame.rect();
  return {at.x, at.y, size.width * scale, size.height * scale};
}

void PlayerBarControl::ShowQylcard() {
  User* user = SessionHooks::Current().User();
  const std::string shown = userName ? std::string(userName->text()) : std::string();
  const std::string layoutId = user ? TextOf(user->qylcard.layoutId) : std::string();
  PlayerBarPress::State state;
  // Asking is also taking: Acquire runs on every press, before Decide, and a false result means
  // the lock was already held.
  state.opLockTaken = !menu::OpLock::MainMenu().Acquire();
  state.shownName = shown;
  state.renameUnavailable = GameFeatures::ChangeUsernameUnavailable();
  state.isShown = isShown_;
  state.isQylcardShown = isQylcardShown_;
  state.layoutId = layoutId;
  switch (PlayerBarPress::Decide(state)) {
    case PlayerBarPress::Action::Ignored:
    case PlayerBarPress::Action::Nothing: return;
    case PlayerBarPress::Action::RenameUnavailable: Popup("system.hint", "account.changeUsernameUnavailable"); return;
    case PlayerBarPress::Action::RenamePrompt:
      if (WindowCanvasControl* canvas = WindowCanvasControl::Instance()) {
        // The text entered goes to Rename, which checks it before anything is sent.
        canvas->LocalizedPopupInputWindow("account.inputUserNameTitle", "account.inputUserNameHint",
                                          "account.inputUserName", kit::Bound(*this, &PlayerBarControl::Rename), true);
      }
      return;
    case PlayerBarPress::Action::ShowCard: break;
  }
  UpdateCardHolderButton();
  std::optional<std::string> key = CardKeys::TemplateKey(layoutId);
  // Returns before the shown flag is set, so a layout without a template doesn't leave the bar
  // believing that its card is open.
  if (!key) {
    engine::Log::Warning("The own card's layout `" + layoutId + "` names no card template");
    return;
  }
  // Set before the routine starts, so a press during the load already counts as one with the card
  // shown. ShowRoutine clears it again if the load fails.
  isQylcardShown_ = true;
  StartRoutine(ShowRoutine(*key), "ShowQylcard");
}

// Null when the template can't be copied; the callers store that as it is and check each view
// before using it.
QylcardControl* PlayerBarControl::MakeCopy(const std::string& templateKey, engine::GameObject& parent) {
  QylcardControl* view = CardTemplateRef::Copy(templateKey, parent);
  if (!view) return nullptr;
  view->ToPlayerCard(true, false);
  view->EnableSpecialEffect();
  return view;
}

// A null parent means home, the parent that Start remembered. If there is no home either, the bar
// stays where it is.
void PlayerBarControl::MoveBarTo(engine::RectTransform* parent) {
  if (!rectTransform) return;
  engine::GameObject* to = parent ? &parent->gameObject() : origParent_.Get();
  if (to) rectTransform->gameObject().SetParent(to, false);
}

// Opens the card in stages with input locked: load, scale, move the bar, make the copies, fetch
// the sharp images, then play the animation. The lock is a local of the routine, so each early end
// gives it back.
engine::Routine PlayerBarControl::ShowRoutine(std::string key) {
  kit::InputLock lock = kit::InputLock::Take();
  if (cardLayer) cardLayer->SetActive(true);
  // Shared with the load, which fills it in while this routine is suspended; still empty
  // afterwards means that the load failed.
  auto loaded = std::make_shared<std::optional<std::string>>();
  engine::Routine load = qylcardAssetRef_.Load(key, loaded);
  co_await std::move(load);
  if (!*loaded) {
    // Nothing is shown: the bar stays as it was, the locks go back as the routine ends.
    isQylcardShown_ = false;
    if (cardLayer) cardLayer->SetActive(false);
    co_return;
  }
  UpdateQylcardTarget();
  MoveBarTo(qylcardTarget.Get());
  if (qylcardContent) qylcard_ = MakeCopy(**loaded, *qylcardContent);
  if (qylcardToSendContent) qylcardToSend_ = MakeCopy(**loaded, *qylcardToSendContent);
  if (selfQylcardContent) selfQylcard_ = MakeCopy(**loaded, *selfQylcardContent);
  // The new copies get a frame to themselves before their sharp images are requested.
  co_await engine::NextFrame();
  std::vector<engine::RoutineHandle> hiRes;
  // The loads are requested for every copy before the first is awaited, so they can overlap
  // instead of queueing.
  for (QylcardControl* view : {qylcard_.Get(), qylcardToSend_.Get(), selfQylcard_.Get()})
    if (view) hiRes.push_back(view->LoadHiResImage());
  for (const engine::RoutineHandle& handle : hiRes) co_await handle;
  if (showQylcardAnim) showQylcardAnim->Play();
  co_await engine::NextFrame();
  engine::Routine wait = SimpleCoroutine::Delay(kUnlockSeconds, [] {});
  co_await std::move(wait);
  // Released by hand, because the follow-up below would otherwise run with input still locked.
  lock.Release();
  SaveManagement& save = SaveManagement::Current();
  if (save.LoadBool(kExchangeCardPopupShown, false)) co_return;
  // Saved whether or not a follow-up is set, and before it runs, so later openings on this save
  // skip it.
  save.SaveBool(kExchangeCardPopupShown, true);
  if (const auto& followUp = Statics().firstShowFollowUp) followUp();
}

// Plays the card's closing without a card opened from the bar. onAnimStart is called only once the
// template has loaded: with no bar, user or template key, or after a failed load, it isn't called.
void PlayerBarControl::PlayQylcardHide(QylcardControl* cardToSync, std::function<void()> onAnimStart) {
  PlayerBarControl* bar = controller();
  User* user = SessionHooks::Current().User();
  if (!bar || !user) return;
  std::optional<std::string> key = CardKeys::TemplateKey(TextOf(user->qylcard.layoutId));
  if (!key) return;
  bar->StartRoutine(bar->ShowDirectly(*key, cardToSync, std::move(onAnimStart)), "PlayQylcardHide");
}

// cardToSync is held as a Ref and not a plain pointer because the load suspends the routine, and
// the card is not used until after that.
engine::Routine PlayerBarControl::ShowDirectly(std::string key, engine::Ref<QylcardControl> cardToSync,
                                               std::function<void()> onAnimStart) {
  kit::InputLock lock = kit::InputLock::Take();
  auto loaded = std::make_shared<std::optional<std::string>>();
  engine::Routine load = qylcardAssetRef_.Load(key, loaded);
  co_await std::move(load);
  if (!*loaded) co_return;
  // Switched on only after the load, so a failed load leaves no layer to switch off; ShowRoutine
  // does it the other way round and has to undo it.
  if (cardLayer) cardLayer->SetActive(true);
  UpdateQylcardTarget();
  MoveBarTo(qylcardTarget.Get());
  if (showQylcardDirectlyAnim) showQylcardDirectlyAnim->Play();
  if (qylcardContent) qylcard_ = MakeCopy(**loaded, *qylcardContent);
  if (qylcard_) qylcard_->SyncSpecialEffect(cardToSync.Get());
  // The bar goes home before the caller is told and the hide animation starts, so it isn't on the
  // card while that plays.
  MoveBarTo(nullptr);
  if (onAnimStart) onAnimStart();
  if (hideQylcardDirectlyAnim) hideQylcardDirectlyAnim->Play();
  engine::Routine wait = SimpleCoroutine::Delay(kUnlockSeconds, [] {});
  co_await std::move(wait);
  // Its card hidden, the layer goes: left on, its backdrop would take every touch meant for the screen.
  if (!isQylcardShown_) DestroyQylcard();
}

// Goes from the main card to the two other copies; SyncQylcardBack goes the other way, from the
// self copy alone.
void PlayerBarControl::SyncQylcard() {
  for (QylcardControl* view : {qylcardToSend_.Get(), selfQylcard_.Get()})
    if (view) view->SyncSpecialEffect(qylcard_.Get());
}

void PlayerBarControl::SyncQylcardBack() {
  if (qylcard_) qylcard_->SyncSpecialEffect(selfQylcard_.Get());
}

void PlayerBarControl::HideQylcard() {
  if (!isQylcardShown_) return;
  // Cleared first: a second call returns at once, and the delayed clean-up sees the card as
  // closed.
  isQylcardShown_ = false;
  MoveBarTo(nullptr);
  if (hideQylcardAnim) hideQylcardAnim->Play();
  // The hide animation's end destroys the copies.
  SimpleCoroutine::SimpleDelay(*this, hideSeconds, [self = engine::Ref<PlayerBarControl>(this)] {
    // The bar may be gone or the card open again by now; in the second case the copies belong to
    // the new showing and must stay.
    if (self && !self->isQylcardShown_) self->DestroyQylcard();
  });
}

// Can be called with some or all of the copies missing. The copies go before the template they
// were made from is released, and the layer is switched off only if no card is meant to be shown.
void PlayerBarControl::DestroyQylcard() {
  for (engine::Ref<QylcardControl>* view : {&qylcard_, &qylcardToSend_, &selfQylcard_}) {
    if (*view) engine::Destroy(&(*view)->gameObject());
    *view = nullptr;
  }
  qylcardAssetRef_.Release();
  if (cardLayer && !isQylcardShown_) cardLayer->SetActive(false);
}

void PlayerBarControl::SetShowProgress(float progress) {
  if (!rectTransform) return;
  const float height = rectTransform->rect().height;
  // Slides the bar down from above as progress goes from 0 to 1. With a safe area of 40 and a
  // height of 111 the full offset is 40 + 111 + 49 = 200: 200 at 0, 100 at 0.5 and 0 at 1.
  rectTransform->SetAnchoredPosition({0, (1 - progress) * (SafeAreaHelper::Size() + height + 49)});
}

void PlayerBarControl::UpdateCardHolderButton() {
  User* user = SessionHooks::Current().User();
  const bool holdsCards = user && !user->ownQylcards.qylcards.empty();
  // The button is hidden by its alpha and its object stays active, so touches have to be turned
  // off as well.
  if (cardHolderButtonCanvas) {
    cardHolderButtonCanvas->SetAlpha(holdsCards ? 1 : 0);
    cardHolderButtonCanvas->SetBlocksRaycasts(holdsCards);
    cardHolderButtonCanvas->SetInteractable(holdsCards);
  }
  if (hintDotCanvas) hintDotCanvas->SetAlpha(user && user->ownQylcards.HasNew() ? 1 : 0);
}

void PlayerBarControl::ShowNewCardsHint() {
  UpdateCardHolderButton();
  if (hintInAnim) hintInAnim->Play();
}

void PlayerBarControl::OpenCardHolder() {
  if (const auto& open = Statics().openCardHolder) open();
}

// An outcome that is neither Popup nor Send ends here without a word to the user.
void PlayerBarControl::Rename(const std::string& name) {
  const RenameRule::Outcome outcome = RenameRule::ForInput(name);
  if (outcome.step == RenameRule::Step::Popup) Popup(outcome.titleKey, outcome.textKey);
  if (outcome.step == RenameRule::Step::Send) SendRename(name);
}

void PlayerBarControl::SendRename(const std::string& name) {
  QylvaneServer::ChangeUsername(
      name,
      [name] {
        // The name changes locally only after the server accepts it. This callback captures the
        // name and not the bar, so the user is updated even if the bar has gone.
        if (User* user = SessionHooks::Current().User()) user->username = name;
        UpdateUsername();
      },
      kit::Bound(*this, [name](PlayerBarControl& bar, const QylvaneServer::ErrorResult& error) {
        const RenameRule::Outcome outcome = RenameRule::ForCode(error.code);
        if (outcome.step == RenameRule::Step::Popup) Popup(outcome.titleKey, outcome.textKey);
        if (outcome.step != RenameRule::Step::Retry) return;
        // A retry asks first, in a window of type 1, and result 1 sends the same name again. A
        // further failure comes back through this same path.
        Popup(outcome.titleKey, outcome.textKey,
              kit::Bound(bar,
                         [name](PlayerBarControl& again, int32_t result) {
                           if (result == 1) again.SendRename(name);
                         }),
              1);
      }));
}

}  // namespace qylvane
