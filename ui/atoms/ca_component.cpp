/*
 * Gives each message of the atom protocol a default that does nothing and answers a neutral value,
 * and holds the initialisation and the warning that atoms call from their own handlers.
 */
#include "ui/atoms/ca_component.h"

#include "engine/core/log.h"

namespace qylvane {

void CAComponent::Send(const std::string&) {}
int32_t CAComponent::SendI(const std::string&, int32_t) { return kNotTaken; }
float CAComponent::SendF(const std::string&, float) { return kNotTaken; }
std::string CAComponent::SendS(const std::string&, const std::string&) { return {}; }
void CAComponent::SendC(const std::string&, CAComponent*) {}
int32_t CAComponent::GetI(const std::string&) { return 0; }
float CAComponent::GetF(const std::string&) { return 0; }
std::string CAComponent::GetS(const std::string&) { return {}; }
CAComponent* CAComponent::GetC(const std::string&) { return nullptr; }
void CAComponent::Init() {}

// A handler that relies on what `Init` builds must call this first. The flag stays set however
// `Init` ends, so a failed one is not tried again.
void CAComponent::CheckInit() {
  if (initialized) return;
  // Set first: an atom whose Init sends itself a message must not initialise twice.
  initialized = true;
  Init();
}

void CAComponent::WarnUnexpected(std::string_view message, int32_t code) {
  std::string text = "Unexpected message `";
  text.append(message);
  text += "` (";
  text += std::to_string(code);
  text += ')';
  engine::Log::Warning(text);
}

}  // namespace qylvane
