#include "cards/exchange/exchange_screen.h"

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
#include "ui/navigation/bottom_bar.h"
#include "ui/popups/window_control.h"

namespace qylvane {

engine::Routine IncomeCardControl::SetInfo(OwnQylcardInfo card) {
  card_ = std::move(card);
  const std::string layout = card_.qylcard.layoutId.value_or("");
  const std::string key = "qylcard." + (layout.size() > 7 ? layout.substr(7) : std::string());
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
}

void IncomeCardControl::Out() {
  if (content) content->gameObject().SetActive(false);
}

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

void ExchangeCardUIControl::SetPhase(const char* phase) {
  phase_ = phase;
  const kit::Theme& theme = kit::Theme::Game();
  const std::string p = phase;
  if (background) {
    background->SetColor(p == "exchanging"  ? theme.colours.accent
                         : p == "over"      ? theme.colours.panel
                         : p == "overEmpty" ? theme.colours.quiet
                         : p == "failed"    ? theme.colours.danger
                                            : theme.colours.field);
  }
  if (statusText) {
    statusText->SetText(p == "exchanging"  ? "Looking for nearby players..."
                        : p == "over"      ? "Cards exchanged"
                        : p == "overEmpty" ? "Nobody was met"
                        : p == "failed"    ? "The exchange failed"
                                           : "Slide the card up to exchange");
  }
}

void ExchangeCardUIControl::Update() {
  if (!cardColliderEnabled || TouchBlocker::Blocked() || WindowControl::HasActiveWindow() || !cardContent) return;
  for (const engine::Touch& touch : engine::Runtime::Current().Get<engine::Input>().Touches()) {
    if (touch.phase != engine::TouchPhase::Began) continue;
    if (!cardContent->ContainsWorldPoint({touch.x, touch.y})) return;
    locks_ = kit::InputLock::Take();
    StartRoutine(Slide(touch.fingerId, touch.y), "Slide");
    return;
  }
}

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
        if (cardContent) cardContent->SetAnchoredPosition({cardContent->anchoredPosition().x, 0});
      }
      co_return;
    }
    const ExchangeSlide::Frame frame = slide.Move(touch->y, cardY, slideScale, engine::Time::Current().deltaTime());
    if (frame.step == ExchangeSlide::Step::Start) {
      StartExchangeCard();
      co_return;
    }
    if (frame.step == ExchangeSlide::Step::Follow && cardContent)
      cardContent->SetAnchoredPosition({cardContent->anchoredPosition().x, frame.y});
    co_await engine::NextFrame();
  }
}

void ExchangeCardUIControl::StartExchangeCard() {
  count_ = 0;
  for (auto* text : {countText.Get(), countTextOnButton.Get()})
    if (text) text->SetText(ExchangeSlide::CountText(0));
  SetPhase("exchanging");
  BottomBar::SetBackButtonShow(false);
  StartRoutine(Send(), "Send");
}

engine::Routine ExchangeCardUIControl::Send() {
  // The card flies out; a copy stays faintly behind while the exchange runs.
  if (cardContent) cardContent->SetAnchoredPosition({cardContent->anchoredPosition().x, 2200});
  if (selfCardCanvasGroup) selfCardCanvasGroup->SetAlpha(0.35f);
  co_await engine::WaitSeconds(kSendSeconds);
  if (exchangeCardControl) {
    exchangeCardControl->StartExchangeCard(std::move(locks_));
  } else {
    ExchangeOver(false, std::move(locks_));
  }
}

void ExchangeCardUIControl::AddCards(const std::vector<ReceivedCardInfo>& cards) {
  receivedCards_.insert(receivedCards_.end(), cards.begin(), cards.end());
  if (!queueRunning_) StartRoutine(Queue(), "Queue");
}

engine::Routine ExchangeCardUIControl::Queue() {
  queueRunning_ = true;
  overLock_.Lock();
  while (!receivedCards_.empty()) {
    ReceivedCardInfo next = std::move(receivedCards_.front());
    receivedCards_.pop_front();
    kit::Node holder(incomeCards ? incomeCards->gameObject() : gameObject());
    kit::Node card = holder.Child("IncomeCard", kit::Centre({0, 0}, {756, 1080}));
    auto& income = card.Add<IncomeCardControl>();
    // The card templates are drawn at 1385 x 2078; shown at the own card's size.
    kit::Node content = card.Child("Content", kit::Centre({0, 0}, {1385, 2078}));
    content.rect().SetLocalScale({0.52f, 0.52f, 1});
    income.content = &content.rect();
    if (currentIncomeCard_) {
      income.SetBackCard(&currentIncomeCard_->gameObject());
    } else {
      income.SetSelfCard(selfCardCanvasGroup.Get());
    }
    currentIncomeCard_ = &income;
    const double t0 = engine::Time::Current().time();
    co_await income.SetInfo(next.ToOwnQylcardInfo());
    ++count_;
    for (auto* text : {countText.Get(), countTextOnButton.Get()})
      if (text) text->SetText(ExchangeSlide::CountText(count_));
    const double spent = engine::Time::Current().time() - t0;
    if (spent < kCardSeconds) co_await engine::WaitSeconds(kCardSeconds - spent);
  }
  queueRunning_ = false;
  co_await engine::WaitSeconds(kAfterLastCardSeconds);
  overLock_.Unlock();
}

void ExchangeCardUIControl::ExchangeOver(bool succeed, kit::InputLock locks) {
  StartRoutine(End(succeed, std::move(locks)), "End");
}

engine::Routine ExchangeCardUIControl::End(bool succeed, kit::InputLock locks) {
  {
    engine::WaitUntil free([this] { return !overLock_.Locked() && !queueRunning_; });
    co_await free;
  }
  if (currentIncomeCard_) currentIncomeCard_->Out();
  if (cardContent) cardContent->SetAnchoredPosition({cardContent->anchoredPosition().x, 0});
  if (selfCardCanvasGroup) selfCardCanvasGroup->SetAlpha(0);
  if (succeed) {
    SetPhase(count_ > 0 ? "over" : "overEmpty");
    co_await engine::WaitSeconds(2.0);
    BottomBar::SetBackButtonShow(true);
    co_await engine::WaitSeconds(0.67);
  } else {
    BottomBar::SetBackButtonShow(true);
    SetPhase("failed");
    co_await engine::WaitSeconds(0.5);
  }
  locks.Release();
}

void ExchangeScreenTemplate::Build(engine::GameObject& object) {
  const kit::Theme& theme = kit::Theme::Game();
  kit::Node root(object);
  root.ScreenCanvas(kit::SortingLayer::Screen);
  auto& screen = root.Add<ExchangeCardUIControl>();
  screen.handlesBack = false;
  auto& session = root.Add<ExchangeCardControl>();
  session.exchangeCardUIControl = &screen;
  screen.exchangeCardControl = &session;
  root.Image("Background", kit::Fill(), theme.colours.field).Bind(screen.background);
  root.Label("Status", kit::TopStretch({0, -120}, {-120, 110}), theme.Title()).Bind(screen.statusText);
  root.Label("Count", kit::TopRight({-80, -260}, {300, 120}), theme.Title(), "0").Bind(screen.countText);
  kit::Node self = root.Child("SelfCard", kit::Centre({0, 0}, {756, 1080}));
  screen.selfCardCanvasGroup = &self.AddGroup(0, false, false);
  self.Image("Face", kit::Fill(), theme.colours.panel);
  root.Child("IncomeCards", kit::Fill()).Bind(screen.incomeCards);
  kit::Node card = root.Child("CardContent", kit::Centre({0, 0}, {756, 1080}));
  card.Image("Face", kit::Fill(), theme.colours.panel);
  card.Image("Accent", kit::TopStretch({0, 0}, {0, 16}), theme.colours.accent);
  card.Label("Hint", kit::BottomStretch({0, 60}, {-80, 90}), theme.Body(), "Slide up");
  card.Bind(screen.cardContent);
  kit::Node button = root.Button("Cards", kit::Bottom({0, 150}, {380, 130}), theme.Quiet(), "Cards");
  button.Label("Count", kit::TopRight({0, 0}, {120, 60}), theme.Body(), "0").Bind(screen.countTextOnButton);
  screen.SetPhaseForTemplate();
}

void ExchangeScreenTemplate::Register() {
  engine::Templates::Current().Register(ExchangeCardUIControl::kKey, [](engine::GameObject& root) { Build(root); });
}

}  // namespace qylvane
