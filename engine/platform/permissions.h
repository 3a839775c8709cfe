// The phone's runtime permissions and system prompts, behind one bridge: the system's API level, the
// permission check and request, the app's settings page, and the Bluetooth switch. A runtime service
// holds the bridge; the desktop's has no runtime permissions (all granted, API level 0) and no system
// pages, and tests script one.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

enum class PermissionAnswer { Granted, Denied, DeniedForGood };

class PermissionBridge {
 public:
  using Answer = std::function<void(const std::string& permission, PermissionAnswer answer)>;

  virtual ~PermissionBridge() = default;
  // The system's API level (Android's SDK_INT); 0 on a system that has none.
  virtual int SystemVersion() = 0;
  virtual bool IsGranted(const std::string& permission) = 0;
  // One system request for all of them; `answer` comes once per permission on the main thread.
  virtual void Request(const std::vector<std::string>& permissions, Answer answer) = 0;
  virtual void OpenAppSettings() = 0;
  // Whether Bluetooth is switched on; none when the device has no adapter.
  virtual std::optional<bool> BluetoothEnabled() = 0;
  // The system's prompt to switch Bluetooth on; no result is reported.
  virtual void RequestEnableBluetooth() = 0;
};

class DesktopPermissions : public PermissionBridge {
 public:
  int SystemVersion() override { return 0; }
  bool IsGranted(const std::string&) override { return true; }
  void Request(const std::vector<std::string>& permissions, Answer answer) override;
  void OpenAppSettings() override;
  std::optional<bool> BluetoothEnabled() override { return std::nullopt; }
  void RequestEnableBluetooth() override {}
};

class PermissionService {
 public:
  static PermissionService& Current();

  PermissionBridge& Bridge();
  void SetBridge(std::shared_ptr<PermissionBridge> bridge) { bridge_ = std::move(bridge); }

 private:
  std::shared_ptr<PermissionBridge> bridge_;
};

}  // namespace engine
