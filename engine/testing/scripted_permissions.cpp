/*
 * Records each request at once but answers it in work posted to the main thread, one permission
 * after another. Answers are looked up when that work runs, so a test can still change them after
 * the request.
 */
#include "engine/testing/scripted_permissions.h"

#include "engine/core/runtime.h"

namespace engine::testing {

std::shared_ptr<ScriptedPermissions> ScriptedPermissions::Install() {
  auto bridge = std::make_shared<ScriptedPermissions>();
  PermissionService::Current().SetBridge(bridge);
  return bridge;
}

void ScriptedPermissions::Request(const std::vector<std::string>& permissions, Answer answer) {
  requests.push_back(permissions);
  Runtime::Current().mainThread().Post([this, permissions, answer] {
    for (const auto& permission : permissions) {
      auto it = answers.find(permission);
      const PermissionAnswer given = it == answers.end() ? PermissionAnswer::Granted : it->second;
      // Granted before the callback, so a handler asking IsGranted sees it.
      if (given == PermissionAnswer::Granted) granted.insert(permission);
      if (answer) answer(permission, given);
    }
  });
}

}  // namespace engine::testing
