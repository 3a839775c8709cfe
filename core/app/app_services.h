// What the app root needs of services that sit above it (the session, the toasts). Those services
// fill these in when they start; until then the app root does without them.
#pragma once

#include <functional>

#include "engine/core/runtime.h"

namespace qylvane {

struct AppServices {
  static AppServices& Current() { return engine::Runtime::Current().Get<AppServices>(); }

  // Whether toasts may show now; they are switched off during a play. Unset: no.
  std::function<bool()> allowShowToast;
  // Fetches the user record again (balances, feature flags, user name).
  std::function<void()> fetchUserInfo;
};

}  // namespace qylvane
