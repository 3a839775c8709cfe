// The 60-second code resend rule shared by the login pages and the change-e-mail page: the time a code
// was last requested for an address is kept in the preferences (key: address + "EmailSendTime"), so the
// wait survives a restart of the app, and a countdown routine shows the seconds left on the resend
// labels while their buttons are disabled.
#pragma once

#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace qylvane::account {

class ResendCountdown {
 public:
  static std::string StoredKey(const std::string& email) { return email + "EmailSendTime"; }
  // Seconds until a new code may be requested for the address (0 to 60).
  static double RemainTime(const std::string& email);
  // Stores the current time as the address's last request.
  static void MarkSent(const std::string& email);
  // Each frame while time is left: the frame's duration is taken off, the labels show the whole seconds
  // left and the buttons are disabled. At the end the stored time is deleted, the labels read "resend"
  // and the buttons are enabled again.
  static engine::Routine Run(double seconds, std::string email, std::vector<engine::Ref<engine::Text>> labels,
                             std::vector<engine::Ref<engine::Button>> buttons);
  // The countdown label for a number of seconds, translated.
  static std::string Label(int seconds);
};

}  // namespace qylvane::account
