// The exchange screen: the own card shown large; sliding it upwards sends it off and starts the
// exchange, the cards of the players met come in one by one (each at least 0.5 s, loading included)
// with a "+N" counter, and an end background closes the exchange. The touch and back lock taken at the
// touch go to the session with the exchange and come back with its end.
#pragma once

#include <deque>
#include <optional>
#include <vector>

#include "cards/card/card_template_ref.h"
#include "cards/exchange/exchange_card_control.h"
#include "cards/exchange/exchange_slide.h"
#include "engine/core/ref.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "ui/blocking/multi_lock.h"
#include "ui/kit/screen.h"

namespace qylvane {

class IncomeCardControl : public engine::Behaviour {
 public:
  engine::Ref<engine::RectTransform> content;
  engine::Ref<engine::CanvasGroup> selfCard;
  engine::Ref<engine::GameObject> anotherIncomeCard;

  // Loads the card's layout template and fills it as an owned card; a template that does not load
  // leaves the card empty and the routine still ends.
  engine::Routine SetInfo(OwnQylcardInfo card);
  void Out();
  void SetSelfCard(engine::CanvasGroup* self) { selfCard = self; }
  void SetBackCard(engine::GameObject* back) { anotherIncomeCard = back; }

 protected:
  void LateUpdate() override;

 private:
  CardTemplateRef assetRef_;
  OwnQylcardInfo card_;
};

class ExchangeCardUIControl : public kit::Screen, public ExchangeCardDisplay {
 public:
  static constexpr const char* kKey = "exchange.screen";
  static constexpr double kSendSeconds = 1.1;
  static constexpr double kCardSeconds = 0.5;
  static constexpr double kAfterLastCardSeconds = 0.4;

  engine::Ref<engine::RectTransform> cardContent, cardToSend, incomeCards;
  engine::Ref<engine::Image> background;
  engine::Ref<engine::Text> countText, countTextOnButton, statusText;
  engine::Ref<engine::CanvasGroup> selfCardCanvasGroup;
  engine::Ref<ExchangeCardControl> exchangeCardControl;
  bool cardColliderEnabled = true;
  // Screen units per card unit (the bar's vertical world scale).
  float slideScale = 1;

  void StartExchangeCard();
  void AddCards(const std::vector<ReceivedCardInfo>& cards) override;
  void ExchangeOver(bool succeed, kit::InputLock locks) override;

  // The idle look, for the template.
  void SetPhaseForTemplate() { SetPhase("idle"); }
  int count() const { return count_; }
  const char* phase() const { return phase_; }

 protected:
  void Update() override;

 private:
  engine::Routine Slide(int fingerId, float touchY);
  engine::Routine Send();
  engine::Routine Queue();
  engine::Routine End(bool succeed, kit::InputLock locks);
  void SetPhase(const char* phase);

  kit::InputLock locks_;
  std::deque<ReceivedCardInfo> receivedCards_;
  bool queueRunning_ = false;
  MultiLock overLock_;
  engine::Ref<IncomeCardControl> currentIncomeCard_;
  int count_ = 0;
  const char* phase_ = "idle";
};

class ExchangeScreenTemplate {
 public:
  static void Build(engine::GameObject& root);
  static void Register();
};

}  // namespace qylvane
