/*
 * Keeps the live mail button in per-runtime state, set when the button starts, so the static calls
 * can reach it without holding a reference.
 */
#include "cards/mail/mail_button_control.h"

#include "engine/core/runtime.h"

namespace qylvane {

namespace {

struct MailButtonState {
  engine::Ref<MailButtonControl> instance;
};

}  // namespace

MailButtonControl* MailButtonControl::Instance() {
  return engine::Runtime::Current().Get<MailButtonState>().instance.Get();
}

void MailButtonControl::SetButtonStatus(bool show) {
  if (MailButtonControl* button = Instance()) button->SetStatus(show);
}

void MailButtonControl::Start() {
  engine::Runtime::Current().Get<MailButtonState>().instance = this;
  // A status set on the object before its start is already in `statusCache_`; applying it here
  // keeps touches in step with it.
  if (group) group->SetBlocksRaycasts(statusCache_);
}

void MailButtonControl::SetStatus(bool show) {
  if (show == statusCache_) return;
  statusCache_ = show;
  if (group) group->SetBlocksRaycasts(show);
  if (const engine::Ref<TweenInfo>& opposite = show ? hideAnim : showAnim) opposite->Over();
  if (const engine::Ref<TweenInfo>& anim = show ? showAnim : hideAnim) anim->Play();
}

}  // namespace qylvane
