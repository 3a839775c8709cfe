// The card scan screen: Bluetooth discovery on its own, without the game server. The player types a
// name (or gets a random number), presses the button, and the screen advertises the name behind the
// network tag while it scans; every name heard becomes a line of its list. The scan lasts
// 12 - 6 / (1 + reports) seconds from its start, worked out anew each frame, so each report extends it.
#pragma once

#include <string>

#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "ui/kit/screen.h"

namespace qylvane {

class CardInfo : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> text;
};

class RividuzControl : public kit::Screen {
 public:
  static constexpr const char* kSceneName = "CardScan";
  static constexpr const char* kCardInfoTemplate = "cardScan.cardInfo";
  static constexpr const char* kDoneText = "重新换卡";

  engine::Ref<engine::InputField> clientName;
  engine::Ref<engine::RectTransform> cardInfoPanel;
  engine::Ref<engine::Text> statusText;

  // The button: a new advert and a new scan; a scan already running is replaced.
  void StartChangeCard();

  // When the scan ends, for a scan begun at `startTime` that has had `cardCount` - 1 reports.
  static double ScanLimit(double startTime, int cardCount) { return startTime + 12.0 - 6.0 / cardCount; }
  // "Scanning... 4.5"
  static std::string ScanningText(double secondsLeft);
  // The token advertised for a typed name: the name itself when it is canonical Base64 text (so a peer
  // running this screen lists the very text typed), else the Base64 of its UTF-8 bytes.
  static std::string AdvertisableName(const std::string& typed);

  int cardCount() const { return cardCount_; }

 protected:
  void OnEntering() override;

 private:
  engine::Routine ScanCard();
  void AddLine(const std::string& token);

  double startTime_ = 0;
  int cardCount_ = 1;
};

}  // namespace qylvane
