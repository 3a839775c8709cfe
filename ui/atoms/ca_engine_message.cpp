/*
 * Forwards four life-cycle callbacks of the engine to authored lists, sending each list's messages
 * in array order; an empty list sends nothing.
 */
#include "ui/atoms/ca_engine_message.h"

namespace qylvane {

namespace {
void SendAll(const std::vector<CAMessageTarget>& targets) {
  for (const CAMessageTarget& target : targets) target.Send();
}
}  // namespace

void CAEngineMessage::Start() { SendAll(start); }
void CAEngineMessage::Update() { SendAll(update); }
void CAEngineMessage::OnEnable() { SendAll(onEnable); }
void CAEngineMessage::OnDisable() { SendAll(onDisable); }

}  // namespace qylvane
