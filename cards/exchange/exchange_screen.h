// The exchange screen: the own card the player bar shows large on its card layer; sliding it upwards
// sends a copy flying off the top and starts the exchange, the cards of the players met drop in one by
// one (each at least 0.5 s, loading included) with a "+N" counter, and an end background closes the
// exchange, after which the card comes back and the close (or the back key) leads back to the menu.
// The touch and back lock taken at the touch go to the session with the exchange and come back with
// its end. Built onto the bar's card layer (ExchangeScreenTemplate::BuildOnCardLayer), so the bar's
// three card views are the screen's own card, the copy that flies out and the copy that stays.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "cards/bar/player_bar_control.h"
#include "cards/card/card_template_ref.h"
#include "cards/exchange/exchange_card_control.h"
#include "cards/exchange/exchange_slide.h"
#include "engine/core/ref.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "ui/blocking/multi_lock.h"
#include "ui/kit/screen.h"
#include "ui/tween/tween_info.h"
#include "ui/tween/tween_one_shoot_control.h"

namespace qylvane {

class IncomeCardControl : public engine::Behaviour {
 public:
  static constexpr const char* kKey = "exchange.incomeCard";

  engine::Ref<engine::RectTransform> content;
  engine::Ref<TweenOneShootControl> enterAnim, outAnim;
  // The moves inside the sets, placed per card by the screen (SetPath).
  engine::Ref<TweenInfo> enterMove, outMove, outScale;
  engine::Ref<engine::CanvasGroup> selfCard;
  engine::Ref<engine::GameObject> anotherIncomeCard;

  // Loads the card's layout template and fills it as an owned card, then plays the entry; a template
  // that does not load leaves the card empty and the routine still ends.
  engine::Routine SetInfo(OwnQylcardInfo card);
  void Out();
  void SetSelfCard(engine::CanvasGroup* self) { selfCard = self; }
  void SetBackCard(engine::GameObject* back) { anotherIncomeCard = back; }
  // The entry drops the card from `fromY` to its rest `restY`, overshooting it (so that it passes the
  // card below it); the exit moves it to `outY` at `outScaleFactor` of its size. Its holder's units.
  void SetPath(float fromY, float restY, float outY, float outScaleFactor);
  // Whether SetInfo filled the card.
  bool filled() const { return filled_; }

 protected:
  void LateUpdate() override;

 private:
  CardTemplateRef assetRef_;
  OwnQylcardInfo card_;
  bool filled_ = false;
};

class ExchangeCardUIControl : public kit::Screen, public ExchangeCardDisplay {
 public:
  static constexpr double kSendSeconds = 1.1;
  static constexpr double kCardSeconds = 0.5;
  static constexpr double kAfterLastCardSeconds = 0.4;
  static constexpr double kBackButtonSeconds = 2.0;
  static constexpr double kSuccessReleaseSeconds = 2.67;
  static constexpr double kFailureReleaseSeconds = 0.5;

  // Scene data.
  engine::Ref<engine::RectTransform> rectTransform;
  engine::Ref<PlayerBarControl> playerBarControl;
  engine::Ref<engine::RectTransform> cardContent, cardToSend, incomeCards;
  engine::Ref<TweenInfo> cardOutTween, cardBackTween, countIncreaseTween;
  engine::Ref<TweenOneShootControl> cardToNormalTween, exchangeCardBGAnim, exchangeCardOverBGAnim,
      exchangeCardOverWithZeroBGAnim, exchangeCardOverFailedBGAnim;
  engine::Ref<engine::Text> countText, countTextOnButton, statusText;
  engine::Ref<engine::CanvasGroup> selfCardCanvasGroup, cardToSendCanvasGroup;
  engine::Ref<ExchangeCardControl> exchangeCardControl;
  std::string incomeCardTemplate = IncomeCardControl::kKey;
  bool cardColliderEnabled = true;

  void StartExchangeCard();
  void AddCards(const std::vector<ReceivedCardInfo>& cards) override;
  void ExchangeOver(bool succeed, kit::InputLock locks) override;

  // The idle look.
  void SetPhaseForTemplate() { SetPhase("idle"); }
  int count() const { return count_; }
  const char* phase() const { return phase_; }
  IncomeCardControl* currentIncomeCard() const { return currentIncomeCard_.Get(); }

 protected:
  void Start() override;
  void Update() override;
  void OnDisable() override;
  // The back key while the card shows (the back lock refuses it during an exchange): back to the menu.
  void OnBack() override;

 private:
  engine::Routine Slide(int fingerId, float touchY);
  engine::Routine Send();
  engine::Routine Queue();
  engine::Routine End(bool succeed, kit::InputLock locks);
  void SetPhase(const char* phase);
  void ClearIncomeCards();
  // Screen units per card unit: the bar's vertical world scale.
  float SlideScale() const;
  static float WorldScaleY(const engine::Transform* transform);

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
  // The exchange's parts on the player bar's card layer: backgrounds behind the card, the counters and
  // the status over it, the tween sets, the screen and its session.
  static void BuildOnCardLayer(engine::GameObject& cardLayer, PlayerBarControl& bar);
  // The incoming card's template.
  static void Register();
};

}  // namespace qylvane
