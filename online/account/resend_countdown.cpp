/*
 * Limits how often a code can be requested for one address. MarkSent stores the wall-clock time,
 * RemainTime turns it back into seconds left, and Run counts a given number of seconds down by
 * frame time. The caller passes the remaining time to Run, which does not read the stored time
 * itself.
 */
#include "online/account/resend_countdown.h"

#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/core/wall_clock.h"
#include "engine/platform/preferences.h"
#include "online/account/account_rules.h"
#include "online/account/multi_language.h"

namespace qylvane::account {

namespace {

engine::Preferences& Store() { return engine::Runtime::Current().Get<engine::Preferences>(); }

}  // namespace

double ResendCountdown::RemainTime(const std::string& email) {
  return AccountRules::RemainSeconds(Store().Get(StoredKey(email)), engine::Time::Current().wallClock().UtcNow());
}

void ResendCountdown::MarkSent(const std::string& email) {
  Store().Set(StoredKey(email), std::to_string(AccountRules::Ticks(engine::Time::Current().wallClock().UtcNow())));
}

std::string ResendCountdown::Label(int seconds) {
  std::string text = MultiLanguage::Translate("[remainTime]s 后重新发送");
  const std::string placeholder = "[remainTime]";
  // A translation without the placeholder is shown unchanged.
  if (const size_t at = text.find(placeholder); at != std::string::npos)
    text.replace(at, placeholder.size(), std::to_string(seconds));
  return text;
}

// The address and lists are taken by value because the routine outlives the call across frames.
engine::Routine ResendCountdown::Run(double seconds, std::string email, std::vector<engine::Ref<engine::Text>> labels,
                                     std::vector<engine::Ref<engine::Button>> buttons) {
  double remain = seconds;
  while (remain > 0) {
    remain -= engine::Time::Current().deltaTime();
    // The cast drops the fraction: 59.98 shows 59, and a last step to -0.01 shows 0.
    const std::string label = Label(static_cast<int>(remain));
    for (auto& text : labels)
      if (text) text->SetText(label);
    for (auto& button : buttons)
      if (button) button->SetInteractable(false);
    co_await engine::NextFrame();
  }
  // With zero or negative seconds the loop is skipped and this reset runs at once.
  Store().Delete(StoredKey(email));
  const std::string resend = MultiLanguage::Translate("重新发送");
  for (auto& text : labels)
    if (text) text->SetText(resend);
  for (auto& button : buttons)
    if (button) button->SetInteractable(true);
}

}  // namespace qylvane::account
