/*
 * Turns messages into the content of one text component, which `Init` looks up on the same object.
 * `SendF` and `SendI` treat the message as a format and pass the result to `Show`, the one place
 * that handles a failed format.
 */
#include "ui/atoms/ca_text.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "ui/atoms/numeric_format.h"

namespace qylvane {

void CAText::Init() {
  text = gameObject().GetComponent<engine::Text>();
  if (!text) engine::Log::Error("CAText on `" + gameObject().name() + "`: no text component found");
}

void CAText::Send(const std::string& message) {
  CheckInit();
  if (text) text->SetText(message);
}

void CAText::Show(const engine::Result<std::string>& formatted) {
  if (!text) return;
  if (!formatted.ok()) {
    engine::Log::Warning("CAText on `" + gameObject().name() + "`: " + formatted.error());
    return;
  }
  text->SetText(*formatted);
}

float CAText::SendF(const std::string& message, float value) {
  CheckInit();
  Show(NumericFormat::Format(value, message));
  return kHandled;
}

int32_t CAText::SendI(const std::string& message, int32_t value) {
  CheckInit();
  // An int32 would match all three overloads equally well; the cast picks the integer one, which
  // accepts "D3".
  Show(NumericFormat::Format(static_cast<int64_t>(value), message));
  return kHandled;
}

std::string CAText::GetS(const std::string&) {
  CheckInit();
  return text ? text->text() : std::string();
}

}  // namespace qylvane
