/*
 * Runs the screen's advertise-and-scan cycle. Entering the screen turns the radio on; the button
 * settles the name, starts the advert, then starts a routine that clears the list, scans and
 * counts down frame by frame. The scan callback and the countdown share cardCount_: a new line
 * raises it, and the next frame works out a later end from it.
 */
#include "cards/exchange/card_scan_control.h"

#include <vector>

#include "cards/exchange/bluetooth_scan.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/crypto/base64.h"
#include "engine/text/number_format.h"

namespace qylvane {

std::string RividuzControl::ScanningText(double secondsLeft) {
  return "Scanning... " + engine::NumberFormat::FormatFixed(secondsLeft, 1);
}

// Decoding and encoding again must give back the same text, so text that merely decodes is not
// enough. "1234" passes and is kept; "Hi!" holds a character outside the alphabet and becomes
// "SGkh".
std::string RividuzControl::AdvertisableName(const std::string& typed) {
  if (auto bytes = engine::Base64::Decode(typed); bytes && engine::Base64::Encode(*bytes) == typed) return typed;
  return engine::Base64::Encode(engine::AsBytes(typed));
}

void RividuzControl::OnEntering() { BluetoothScan::SetBluetoothActive(std::function<void()>{}); }

void RividuzControl::StartChangeCard() {
  // The running scan's routine ends here; the radio goes on scanning and advertising until replaced.
  StopAllRoutines();
  if (!clientName) return;
  if (clientName->text().empty())
    clientName->SetText(std::to_string(engine::Runtime::Current().Get<engine::Random>().Int(100000, 999999)));
  BluetoothScan::SetClientName(AdvertisableName(clientName->text()));
  // A refused name ends here, with the reason in the status text and no scan begun.
  if (auto started = BluetoothScan::StartAdvertising(nullptr); !started) {
    engine::Log::Error("Card scan cannot advertise: " + started.error());
    if (statusText) statusText->SetText(started.error());
    return;
  }
  StartRoutine(ScanCard(), "ScanCard");
}

void RividuzControl::AddLine(const std::string& token) {
  if (!cardInfoPanel) return;
  engine::GameObject* line = engine::Instantiate(kCardInfoTemplate, &cardInfoPanel->gameObject());
  if (auto* info = line ? line->GetComponent<CardInfo>() : nullptr; info && info->text) info->text->SetText(token);
  ++cardCount_;
}

engine::Routine RividuzControl::ScanCard() {
  if (cardInfoPanel) {
    // A copy: destroying a child takes it out of the list.
    const std::vector<engine::GameObject*> lines = cardInfoPanel->gameObject().children();
    for (engine::GameObject* line : lines) engine::Destroy(line);
  }
  co_await engine::NextFrame();
  const engine::Time& time = engine::Time::Current();
  startTime_ = time.timeSinceLevelLoad();
  // Starting at 1 keeps the division in ScanLimit valid and gives 6 seconds; one report makes it
  // 9, three make it 10.5.
  cardCount_ = 1;
  // The radio outlives this screen, so the callback holds a Ref and tests it before adding a line.
  engine::Ref<RividuzControl> self = this;
  BluetoothScan::StartScanning([self](const std::string&, const std::string& token) {
    if (self) self->AddLine(token);
  });
  for (;;) {
    const double now = time.timeSinceLevelLoad();
    const double limit = ScanLimit(startTime_, cardCount_);
    if (now < limit) {
      if (statusText) statusText->SetText(ScanningText(limit - now));
      co_await engine::NextFrame();
      continue;
    }
    if (statusText) statusText->SetText(kDoneText);
    BluetoothScan::StopScanning();
    BluetoothScan::StopAdvertising(nullptr);
    co_return;
  }
}

}  // namespace qylvane
