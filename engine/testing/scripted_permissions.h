// A permission bridge that a test scripts: the API level, what is granted, the answer each permission
// gets when requested (in the order requested), and the Bluetooth adapter's state. It counts what the
// game asked for. Install() puts it into the runtime's PermissionService.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/platform/permissions.h"

namespace engine::testing {

class ScriptedPermissions : public PermissionBridge {
 public:
  static std::shared_ptr<ScriptedPermissions> Install();

  int SystemVersion() override { return version; }
  bool IsGranted(const std::string& permission) override { return granted.count(permission) > 0; }
  void Request(const std::vector<std::string>& permissions, Answer answer) override;
  void OpenAppSettings() override { ++settingsOpened; }
  std::optional<bool> BluetoothEnabled() override { return bluetooth; }
  void RequestEnableBluetooth() override { ++enableRequests; }

  int version = 31;
  std::set<std::string> granted;
  // The answer a permission gets; Granted when none is set. A granted answer also grants it.
  std::map<std::string, PermissionAnswer> answers;
  std::optional<bool> bluetooth = true;

  std::vector<std::vector<std::string>> requests;
  int settingsOpened = 0;
  int enableRequests = 0;
};

}  // namespace engine::testing
