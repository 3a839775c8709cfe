/*
 * Gives the desktop's answers to permission requests, granting them through the main thread's
 * queue; the service creates this bridge when none was set.
 */
#include "engine/platform/permissions.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {

// Both arguments are copied into the task, since it may run after the caller's are gone.
void DesktopPermissions::Request(const std::vector<std::string>& permissions, Answer answer) {
  Runtime::Current().mainThread().Post([permissions, answer] {
    for (const auto& permission : permissions)
      if (answer) answer(permission, PermissionAnswer::Granted);
  });
}

void DesktopPermissions::OpenAppSettings() { Log::Info("This system has no settings page for the app's permissions"); }

PermissionService& PermissionService::Current() { return Runtime::Current().Get<PermissionService>(); }

PermissionBridge& PermissionService::Bridge() {
  if (!bridge_) bridge_ = std::make_shared<DesktopPermissions>();
  return *bridge_;
}

}  // namespace engine
