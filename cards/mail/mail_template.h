// The mailbox panel built in code for the 1080 x 1920 reference screen: the mail button with its
// unread dot, the panel (counts, the scrolled rows, the empty hint, receive all, remove read, close)
// and the details page over it. Registered as a template; the main menu makes it under its root.
#pragma once

#include "engine/core/game_object.h"

namespace qylvane {

class MailTemplate {
 public:
  static constexpr const char* kKey = "Panel.Mail";
  static constexpr const char* kRootName = "MailPanel";

  static void Build(engine::GameObject& root);
  // Registers the template and points MailSync at the panel.
  static void Register();
};

}  // namespace qylvane
