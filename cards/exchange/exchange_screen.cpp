/*
 * Turns a finger on the card into an exchange and plays its results, as a chain of routines.
 * Update takes the input lock and starts Slide, which either puts the card back or calls
 * StartExchangeCard; that clears what an earlier exchange left and starts Send, which moves the
 * lock on to the session. Cards come back through AddCards into receivedCards_, which Queue
 * empties, and ExchangeOver starts End, which waits for the queue before it releases the lock.
 * BuildOnCardLayer makes the tweens these routines replay and wires the screen to its session.
 */
#include "cards/exchange/exchange_screen.h"

#include "cards/bar/player_bar_template.h"
#include "cards/card/card_templates.h"
#include "cards/card/qylcard_control.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "ui/blocking/touch_blocker.h"
#include "ui/kit/node.h"
#include "ui/kit/theme.h"
#include "ui/layout/safe_area_helper.h"
#include "ui/navigation/bottom_bar.h"
#include "ui/popups/window_control.h"

namespace qylvane {
namespace {

using kit::Node;

// Shorter than kCardSeconds (0.5), so a card that loads in under 0.05 s is at rest before the
// queue takes the next one.
constexpr float kEnterSeconds = 0.45f;
constexpr float kOutSeconds = 0.4f;
// How far past its rest the entering card drops before settling, as a share of its path.
constexpr float kOvershoot = 0.06f;

// Eased progress that runs past 1 and comes back: the card falls through its place and settles.
engine::AnimationCurve DropCurve() {
  // Over a drop of 0.45 s the peak of 1.06 comes at 0.72 of the time, about 0.32 s in. The path is
  // 1.4 card heights, so the card dips about 0.084 of its height below its rest before it rises
  // back.
  return engine::AnimationCurve({{0, 0, 0, 2.4f}, {0.72f, 1 + kOvershoot, 0, 0}, {1, 1, 0, 0}});
}

// The two tween sets sit on child objects so that each plays by itself, but both move the root,
// whose height LateUpdate compares with the card below. The targets are left open here because
// they depend on the holder's scale; SetPath fills them in for each card.
void BuildIncomeCard(engine::GameObject& object) {
  Node root(object);
  root.Place(kit::Centre({}, {CardTemplates::kWidth, CardTemplates::kHeight}));
  auto& income = root.Add<IncomeCardControl>();
  auto& group = root.AddGroup(1, false, false);
  income.content = &root.Child("Content", kit::Fill()).rect();

  Node enter = root.Child("Enter");
  TweenInfo& drop = enter.AddTween(root.rect(), TweenInfo::TweenType::AnchoredMoveY, kEnterSeconds,
                                   TweenInfo::EaseType::AnimationCurve);
  drop.curve = DropCurve();
  drop.useFixedStartValue = true;
  income.enterMove = &drop;
  enter.FadeIn(group, kEnterSeconds * 0.5f);
  income.enterAnim = &enter.Add<TweenOneShootControl>();

  Node out = root.Child("Out");
  income.outMove =
      &out.AddTween(root.rect(), TweenInfo::TweenType::AnchoredMoveY, kOutSeconds, TweenInfo::EaseType::InOutCubic);
  income.outScale =
      &out.AddTween(root.rect(), TweenInfo::TweenType::Scale, kOutSeconds, TweenInfo::EaseType::InOutCubic);
  income.outAnim = &out.Add<TweenOneShootControl>();
}

// A tween set of its own object under `parent`.
Node Set(const Node& parent, const char* name) { return parent.Child(name); }

}  // namespace

// The entry is played last, after the texts and the high-resolution image are in, so the card
// waits unseen above the screen while it loads. Each early return leaves filled_ false, which is
// how the queue learns that it must remove the card.
engine::Routine IncomeCardControl::SetInfo(OwnQylcardInfo card) {
  card_ = std::move(card);
  const std::string layout = card_.qylcard.layoutId.value_or("");
  // The first seven characters of the layout id are dropped: an id of ten characters adds its last
  // three to the prefix. An id of seven or fewer, or none, gives the bare prefix.
  const std::string key = "qylcard." + (layout.size() > 7 ? layout.substr(7) : std::string());
  // Shared, because the result is written while this routine is suspended in the load.
  auto loaded = std::make_shared<std::optional<std::string>>();
  co_await assetRef_.Load(key, loaded);
  if (!loaded->has_value() || !content) {
    engine::Log::Error("The card template " + key + " did not load");
    co_return;
  }
  QylcardControl* view = CardTemplateRef::Copy(**loaded, content->gameObject());
  if (!view) co_return;
  if (auto filling = view->ToOwnedCard(card_, false, false)) co_await *filling;
  co_await view->LoadHiResImage();
  filled_ = true;
  if (enterAnim) enterAnim->Play();
}

void IncomeCardControl::SetPath(float fromY, float restY, float outY, float outScaleFactor) {
  engine::RectTransform& rect = engine::RectTransform::Of(gameObject());
  // The card is put at its start at once, not when the entry plays, since the loading in between
  // can take several frames and LateUpdate already compares heights during them.
  rect.SetAnchoredPosition({0, fromY});
  if (enterMove) {
    enterMove->fixedStart = {fromY, 0, 0, 0};
    enterMove->target = restY;
  }
  if (outMove) outMove->target = outY;
  if (outScale) outScale->target3 = {outScaleFactor, outScaleFactor, 1};
}

void IncomeCardControl::Out() {
  if (outAnim) outAnim->Play();
}

// The card below goes only once this one has dropped lower than it, so the swap is hidden behind
// the falling card. Both rest at the same height and the comparison is strict, so it is the
// overshoot that triggers it; a curve without one would leave the old card in place. Clearing the
// reference makes each swap happen once.
void IncomeCardControl::LateUpdate() {
  const float y = engine::RectTransform::Of(gameObject()).position().y;
  if (selfCard && engine::RectTransform::Of(selfCard->gameObject()).position().y > y) {
    selfCard->SetAlpha(0);
    selfCard = nullptr;
  }
  if (anotherIncomeCard && engine::RectTransform::Of(*anotherIncomeCard).position().y > y) {
    engine::Destroy(anotherIncomeCard.Get());
    anotherIncomeCard = nullptr;
  }
}

// The pointer itself is kept and handed out by phase(), so pass string literals only. It is set
// before the label is tested, so the phase is right even without a status text. A name not in the
// list, "idle" among them, shows the prompt to slide.
void ExchangeCardUIControl::SetPhase(const char* phase) {
  phase_ = phase;
  if (!statusText) return;
  const std::string p = phase;
  statusText->SetText(p == "exchanging"  ? "Looking for nearby players..."
                      : p == "over"      ? "Cards exchanged"
                      : p == "overEmpty" ? "Nobody was met"
                      : p == "failed"    ? "The exchange failed"
                                         : "Slide the card up to exchange");
}

// The template sets the target to {0, 0}, so an inset of 40 makes it 40. The inset is added to the
// target, so running this twice would count it twice.
void ExchangeCardUIControl::Start() {
  // The card flies out past the top's inset too.
  if (cardOutTween) cardOutTween->target2.y += SafeAreaHelper::Size();
  kit::Screen::Start();
}

float ExchangeCardUIControl::WorldScaleY(const engine::Transform* transform) {
  return transform ? transform->lossyScale().y : 1;
}

float ExchangeCardUIControl::SlideScale() const {
  return playerBarControl && playerBarControl->rectTransform ? WorldScaleY(playerBarControl->rectTransform.Get()) : 1;
}

void ExchangeCardUIControl::Update() {
  if (!cardColliderEnabled || !cardContent || TouchBlocker::Blocked() || WindowControl::HasActiveWindow()) return;
  if (playerBarControl && !playerBarControl->isQylcardShown()) return;
  // The first touch that began in this frame decides: if it lies outside the card, the others are
  // not looked at.
  for (const engine::Touch& touch : engine::Runtime::Current().Get<engine::Input>().Touches()) {
    if (touch.phase != engine::TouchPhase::Began) continue;
    if (!cardContent->ContainsWorldPoint({touch.x, touch.y})) return;
    locks_ = kit::InputLock::Take();
    // A return move still under way from the last slide is ended first, because it and Slide both
    // write the card's vertical position.
    if (cardBackTween) cardBackTween->Over();
    StartRoutine(Slide(touch.fingerId, touch.y), "Slide");
    return;
  }
}

// Follows one finger until it lifts or the slide has gone far enough. On both ways into
// StartExchangeCard locks_ stays held, for Send to pass on; only a slide that is given up releases
// it here.
engine::Routine ExchangeCardUIControl::Slide(int fingerId, float touchY) {
  ExchangeSlide slide(touchY);
  co_await engine::NextFrame();
  for (;;) {
    const auto touch = engine::Runtime::Current().Get<engine::Input>().FindTouch(fingerId);
    const float cardY = cardContent ? cardContent->anchoredPosition().y : 0;
    if (!touch || !touch->InProgress()) {
      if (slide.Release(cardY)) {
        StartExchangeCard();
      } else {
        locks_.Release();
        if (cardBackTween) {
          cardBackTween->Replay();
        } else if (cardContent) {
          cardContent->SetAnchoredPosition({cardContent->anchoredPosition().x, 0});
        }
      }
      co_return;
    }
    const ExchangeSlide::Frame frame = slide.Move(touch->y, cardY, SlideScale(), engine::Time::Current().deltaTime());
    if (frame.step == ExchangeSlide::Step::Start) {
      // The exchange can start with the finger still down. The routine ends here, so later moves
      // of that finger no longer pull the card.
      StartExchangeCard();
      co_return;
    }
    if (frame.step == ExchangeSlide::Step::Follow && cardContent)
      cardContent->SetAnchoredPosition({cardContent->anchoredPosition().x, frame.y});
    co_await engine::NextFrame();
  }
}

void ExchangeCardUIControl::ClearIncomeCards() {
  // Done before the holder is tested, because without incomeCards the queue hangs its cards under
  // this object's parent, where the sweep below does not look.
  if (currentIncomeCard_) engine::Destroy(&currentIncomeCard_->gameObject());
  currentIncomeCard_ = nullptr;
  if (!incomeCards) return;
  // A copy of the list, so that destroying a child cannot disturb the loop. Children that are not
  // incoming cards stay.
  const std::vector<engine::GameObject*> children = incomeCards->gameObject().children();
  for (engine::GameObject* child : children)
    if (child->GetComponent<IncomeCardControl>()) engine::Destroy(child);
}

void ExchangeCardUIControl::StartExchangeCard() {
  // The incoming cards' place for this screen, and none left from an earlier exchange.
  PlayerBarControl::UpdateQylcardTarget();
  ClearIncomeCards();
  if (cardToSend && cardContent) {
    const float parentScale = WorldScaleY(cardToSend->parent());
    // Gives the flying copy the size the card has on screen, whatever the scale of its own parent:
    // a card at world scale 0.5 under a parent at 0.25 gets a local scale of 2.
    const float s = WorldScaleY(cardContent.Get()) / parentScale;
    cardToSend->SetLocalScale({s, s, 0});
    const float a = cardContent->anchoredPosition().y;
    const float h1 = cardToSend->rect().height;
    const float h2 = rectTransform ? rectTransform->rect().height : 0;
    // The slide distance is turned into the parent's units, then half the copy's scaled height and
    // half the screen's are taken off. With a slide of 300, a bar scale of 0.5, a parent scale of
    // 0.25, s = 2, h1 = 800 and h2 = 1600 that is 600 - 800 - 800 = -1000.
    cardToSend->SetAnchoredPosition(
        {cardToSend->anchoredPosition().x, a * SlideScale() / parentScale - h1 * s * 0.5f - h2 * 0.5f});
  }
  if (cardToSendCanvasGroup) cardToSendCanvasGroup->SetAlpha(1);
  if (playerBarControl) playerBarControl->SyncQylcard();
  count_ = 0;
  for (auto* text : {countText.Get(), countTextOnButton.Get()})
    if (text) text->SetText(ExchangeSlide::CountText(0));
  SetPhase("exchanging");
  if (cardOutTween) cardOutTween->Replay();
  if (exchangeCardBGAnim) exchangeCardBGAnim->Play();
  // End shows the button again on both success and failure, so each start has to reach End.
  BottomBar::SetBackButtonShow(false);
  StartRoutine(Send(), "Send");
}

engine::Routine ExchangeCardUIControl::Send() {
  // Longer than the 0.6 s fly-out, so the copy has left before the session starts.
  co_await engine::WaitSeconds(kSendSeconds);
  if (exchangeCardControl) {
    exchangeCardControl->StartExchangeCard(std::move(locks_));
  } else {
    // Without a session the exchange still ends by the usual path, which brings back the card and
    // the back button and releases the lock.
    ExchangeOver(false, std::move(locks_));
  }
}

void ExchangeCardUIControl::AddCards(const std::vector<ReceivedCardInfo>& cards) {
  receivedCards_.insert(receivedCards_.end(), cards.begin(), cards.end());
  // A running queue tests the deque again after each card and so picks up the new ones. During its
  // closing wait the flag is already down, and a new run is started.
  if (!queueRunning_) StartRoutine(Queue(), "Queue");
}

engine::Routine ExchangeCardUIControl::Queue() {
  queueRunning_ = true;
  overLock_.Lock();
  while (!receivedCards_.empty()) {
    ReceivedCardInfo next = std::move(receivedCards_.front());
    receivedCards_.pop_front();
    engine::GameObject* holder = incomeCards ? &incomeCards->gameObject() : gameObject().parent();
    // Kept so that a card which fails to fill can hand its place back to the one before it.
    engine::Ref<IncomeCardControl> previous = currentIncomeCard_;
    engine::GameObject* made = engine::Instantiate(incomeCardTemplate, holder);
    IncomeCardControl* income = made ? made->GetComponent<IncomeCardControl>() : nullptr;
    if (!income) {
      // Nothing to show it with: the card still counts, and the queue goes on.
      engine::Log::Error("No incoming card template " + incomeCardTemplate);
      if (made) engine::Destroy(made);
    } else {
      // The card drops from above the screen onto the own card's place; it leaves for the bar's
      // out place at the bar's small size.
      const engine::RectTransform& place = engine::RectTransform::Of(*holder);
      const float unit = WorldScaleY(&place);
      const float restWorld = selfCardCanvasGroup
                                  ? engine::RectTransform::Of(selfCardCanvasGroup->gameObject()).position().y
                                  : place.position().y;
      // From world height to the holder's units: an own card at 900 over a holder at 500 with a
      // scale of 0.5 rests at 800.
      const float rest = (restWorld - place.position().y) / unit;
      PlayerBarControl* bar = playerBarControl.Get();
      const float c = place.localScale().y;
      // The bar's target is given in the space the holder lies in, so the holder's offset and
      // scale are taken out: a target of -700, a holder at 100 and a scale of 2 give -400. The out
      // scale is divided likewise, 0.5 becoming 0.25.
      const float outY =
          bar && bar->incomeCardOutAnim ? (bar->incomeCardOutAnim->target2.y - place.anchoredPosition().y) / c : rest;
      const float outScale = bar && bar->incomeCardAnim && c > 0 ? bar->incomeCardAnim->target3.y / c : 1;
      income->SetPath(rest + CardTemplates::kHeight * 1.4f, rest, outY, outScale);
      // The first card covers the player's own card, which is only made transparent as later
      // exchanges need it; each further one covers the previous incoming card, which is destroyed.
      if (currentIncomeCard_) {
        income->SetBackCard(&currentIncomeCard_->gameObject());
      } else {
        income->SetSelfCard(selfCardCanvasGroup.Get());
      }
      currentIncomeCard_ = income;
    }
    const double t0 = engine::Time::Current().time();
    if (income) {
      // Held as a reference and tested again after the wait, since the card can be destroyed while
      // it loads.
      engine::Ref<IncomeCardControl> shown = income;
      co_await shown->SetInfo(next.ToOwnQylcardInfo());
      if (shown && !shown->filled()) {
        // An empty card would hang above the screen: it goes, and the one before stays the newest.
        engine::Destroy(&shown->gameObject());
        currentIncomeCard_ = previous;
      }
    }
    // A card that did not fill counts too, so the number matches the cards taken from the queue,
    // and End picks its "over" or "overEmpty" look by it.
    ++count_;
    for (auto* text : {countText.Get(), countTextOnButton.Get()})
      if (text) text->SetText(ExchangeSlide::CountText(count_));
    if (countIncreaseTween) countIncreaseTween->Replay();
    // Loading is part of the card's time: 0.3 s of it leaves 0.2 s to wait, and 0.8 s leaves none.
    const double spent = engine::Time::Current().time() - t0;
    if (spent < kCardSeconds) co_await engine::WaitSeconds(kCardSeconds - spent);
  }
  // The flag drops before the pause but the lock is held through it, so the last card stays in
  // view for a moment before End may send it away.
  queueRunning_ = false;
  co_await engine::WaitSeconds(kAfterLastCardSeconds);
  overLock_.Unlock();
}

void ExchangeCardUIControl::ExchangeOver(bool succeed, kit::InputLock locks) {
  StartRoutine(End(succeed, std::move(locks)), "End");
}

engine::Routine ExchangeCardUIControl::End(bool succeed, kit::InputLock locks) {
  {
    // Both are tested: the lock covers the pause after the last card, the flag a run that is still
    // showing cards. Cards already received are therefore shown even when the exchange failed.
    engine::WaitUntil free([this] { return !overLock_.Locked() && !queueRunning_; });
    co_await free;
  }
  if (currentIncomeCard_) currentIncomeCard_->Out();
  if (cardToNormalTween) cardToNormalTween->Play();
  if (succeed) {
    SetPhase(count_ > 0 ? "over" : "overEmpty");
    TweenOneShootControl* background = count_ > 0 ? exchangeCardOverBGAnim.Get() : exchangeCardOverWithZeroBGAnim.Get();
    if (background) background->Play();
    if (count_ > 0 && playerBarControl) playerBarControl->ShowNewCardsHint();
    co_await engine::WaitSeconds(kBackButtonSeconds);
    BottomBar::SetBackButtonShow(true);
    // The rest of the 2.67 s, so the back button appears 0.67 s before the input lock is released.
    co_await engine::WaitSeconds(kSuccessReleaseSeconds - kBackButtonSeconds);
  } else {
    BottomBar::SetBackButtonShow(true);
    SetPhase("failed");
    if (exchangeCardOverFailedBGAnim) exchangeCardOverFailedBGAnim->Play();
    co_await engine::WaitSeconds(kFailureReleaseSeconds);
  }
  locks.Release();
}

void ExchangeCardUIControl::OnDisable() {
  // The card layer has gone: the next show starts from the idle look.
  kit::Screen::OnDisable();
  // While cards are still being shown or the session runs, the look is left alone, since their
  // routines go on using these objects.
  if (queueRunning_ || overLock_.Locked() || (exchangeCardControl && exchangeCardControl->running())) return;
  ClearIncomeCards();
  for (engine::CanvasGroup* group : {selfCardCanvasGroup.Get(), cardToSendCanvasGroup.Get()})
    if (group) group->SetAlpha(0);
  if (cardContent) {
    cardContent->SetAnchoredPosition({cardContent->anchoredPosition().x, 0});
    // The start set fades this group out, so the card would be invisible at the next show if the
    // closing set had not brought it back.
    if (auto* group = cardContent->gameObject().GetComponent<engine::CanvasGroup>()) group->SetAlpha(1);
  }
  SetPhase("idle");
}

void ExchangeCardUIControl::OnBack() {
  if (playerBarControl) playerBarControl->HideQylcard();
}

void ExchangeScreenTemplate::BuildOnCardLayer(engine::GameObject& cardLayer, PlayerBarControl& bar) {
  const kit::Theme& theme = kit::Theme::Game();
  // These four parts are used below without a test. If one is missing nothing is built, so the bar
  // is left without an exchange.
  if (!bar.qylcardTarget || !bar.qylcardContent || !bar.qylcardToSendContent || !bar.selfQylcardContent) {
    engine::Log::Error("The player bar has no card layer to exchange on");
    return;
  }
  Node layer(cardLayer);
  Node target(bar.qylcardTarget->gameObject());
  Node exchange = target.Child("Exchange", kit::Fill());
  auto& screen = exchange.Add<ExchangeCardUIControl>();
  auto& session = exchange.Add<ExchangeCardControl>();
  // Each holds the other: the screen starts the session, and the session reports its cards and its
  // end to the screen. They sit on the same object.
  session.exchangeCardUIControl = &screen;
  screen.exchangeCardControl = &session;
  screen.rectTransform = &exchange.rect();
  screen.playerBarControl = &bar;
  screen.cardContent = &engine::RectTransform::Of(*bar.qylcardContent);
  screen.cardToSend = &engine::RectTransform::Of(*bar.qylcardToSendContent);
  screen.incomeCards = bar.incomeCardTransform;
  screen.selfCardCanvasGroup = bar.selfQylcardContent->GetComponent<engine::CanvasGroup>();
  screen.cardToSendCanvasGroup = bar.qylcardToSendContent->GetComponent<engine::CanvasGroup>();
  auto* cardGroup = bar.qylcardContent->GetComponent<engine::CanvasGroup>();
  bar.permissionNotGrantedWindow = ExchangeCardControl::kPermissionWindow;

  // The backgrounds behind the card: the exchange running, and its three ends.
  engine::GameObject* bgObject = bar.exchangeCardBGTransform ? &bar.exchangeCardBGTransform->gameObject() : &cardLayer;
  Node backgrounds(*bgObject);
  auto background = [&](const char* name, engine::Color colour) -> engine::CanvasGroup& {
    Node image = backgrounds.Image(name, kit::Fill(), colour);
    image.Image("Glow", kit::Centre({}, {960, 960}), {colour.r, colour.g, colour.b, 0.35f});
    // Starts transparent; only the tween sets below bring a background in. The glow is a child of
    // the image and fades with it.
    return image.AddGroup(0, false, false);
  };
  const engine::Color accent = theme.colours.accent;
  engine::CanvasGroup& running = background("Running", {accent.r * 0.5f, accent.g * 0.5f, accent.b * 0.6f, 0.85f});
  engine::CanvasGroup& over =
      background("Over", {theme.colours.goldCore.r, theme.colours.goldCore.g, theme.colours.goldCore.b, 0.85f});
  engine::CanvasGroup& overZero = background("OverZero", {0.2f, 0.22f, 0.27f, 0.9f});
  engine::CanvasGroup& failed = background("Failed", {0.45f, 0.12f, 0.14f, 0.9f});

  // Over the card: what the exchange is doing and the cards counted.
  exchange
      .Label("Status", kit::TopLeft({60, -240}, {700, 110}),
             theme.Plain(48).Align(engine::TextAnchor::MiddleLeft).OneLine())
      .Bind(screen.statusText);
  Node count = exchange.Label("Count", kit::TopRight({-60, -240}, {260, 110}), theme.Title(), "0");
  count.Bind(screen.countText);
  if (bar.cardHolderButtonCanvas)
    Node(bar.cardHolderButtonCanvas->gameObject()).Find("Count").Bind(screen.countTextOnButton);

  // The single moves.
  Node out = exchange.Child("CardOut");
  screen.cardOutTween =
      &out.AddTween(*screen.cardToSend, TweenInfo::TweenType::AnchoredMove, 0.6f, TweenInfo::EaseType::InCubic);
  screen.cardOutTween->target2 = {0, 0};
  Node back = exchange.Child("CardBack");
  screen.cardBackTween = &back.AddTween(*screen.cardContent, TweenInfo::TweenType::AnchoredMoveY, 0.25f);
  screen.cardBackTween->target = 0;
  Node pop = exchange.Child("CountIncrease");
  TweenInfo& grow = pop.AddTween(count.rect(), TweenInfo::TweenType::Scale, 0.3f);
  // A fixed start makes each new count jump to 1.5 times its size and shrink back, even when the
  // last pop was cut short.
  grow.useFixedStartValue = true;
  grow.fixedStart = {1.5f, 1.5f, 1, 0};
  grow.target3 = {1, 1, 1};
  screen.countIncreaseTween = &grow;

  // The sets: the exchange starts (the running background in, the card away, the staying copy in),
  // each end's background, and the card back in its place.
  Node start = Set(exchange, "ExchangeBG");
  start.FadeIn(running, 0.4f);
  // An ending set fades out only the running background, so the one it showed stays up until the
  // next start clears it here.
  for (engine::CanvasGroup* other : {&over, &overZero, &failed}) start.FadeOut(*other, 0.2f);
  // Much quicker than the other fades, because the flying copy is placed over the card at the same
  // moment and the two would show double.
  if (cardGroup) start.FadeOut(*cardGroup, 0.08f);
  if (screen.selfCardCanvasGroup) start.FadeIn(*screen.selfCardCanvasGroup, 0.3f);
  screen.exchangeCardBGAnim = &start.Add<TweenOneShootControl>();
  auto ending = [&](const char* name, engine::CanvasGroup& shown) {
    Node set = Set(exchange, name);
    set.FadeOut(running, 0.5f);
    set.FadeIn(shown, 0.5f);
    return &set.Add<TweenOneShootControl>();
  };
  screen.exchangeCardOverBGAnim = ending("OverBG", over);
  screen.exchangeCardOverWithZeroBGAnim = ending("OverZeroBG", overZero);
  screen.exchangeCardOverFailedBGAnim = ending("FailedBG", failed);
  Node normal = Set(exchange, "CardToNormal");
  // The slide left the card above its place, so it comes back from 260 units below while it fades
  // in, and ends at 0, where the next slide begins.
  normal.SlideY(*screen.cardContent, -260, 0, 0.5f);
  if (cardGroup) normal.FadeIn(*cardGroup, 0.4f);
  if (screen.selfCardCanvasGroup) normal.FadeOut(*screen.selfCardCanvasGroup, 0.3f);
  if (screen.cardToSendCanvasGroup) normal.FadeOut(*screen.cardToSendCanvasGroup, 0.05f);
  screen.cardToNormalTween = &normal.Add<TweenOneShootControl>();
  // Comes after the status label is bound, as the prompt would otherwise not be written to it.
  screen.SetPhaseForTemplate();
}

void ExchangeScreenTemplate::Register() {
  // The queue makes its cards by this key, the default of incomeCardTemplate, so registering has
  // to come before the first card arrives.
  engine::Templates::Current().Register(IncomeCardControl::kKey, BuildIncomeCard);
}

}  // namespace qylvane
