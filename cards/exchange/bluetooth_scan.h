// How the card exchange finds nearby players: the phone advertises a Bluetooth LE name made of the
// network tag and its own exchange token, and scans for names that carry the same tag, reporting the
// tokens it finds. No data goes over Bluetooth; the tokens go to the game server. It also holds the
// permissions the radio needs and the system's Bluetooth prompt. All state lives for the whole run
// (a runtime service); the radio and the permission bridge are the engine's services.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/result.h"
#include "engine/crypto/bytes.h"

namespace qylvane {

class BluetoothScan {
 public:
  enum class RequestPermissionResult { Granted = 0, Denied = 1, DeniedAndDontAskAgain = 2 };

  static constexpr const char* kServiceUuid = "8638f074-a353-4c40-9604-68724374736c";
  static constexpr int Properties = 26;   // read, write, notify
  static constexpr int Permissions = 17;  // readable, writeable
  static constexpr int kCharacteristicLength = 5;
  // The feature under which the SDK asks for the separate network (its own tag).
  static constexpr const char* kAlternativeNetworkFeature = "exchangeAlternativeNetwork";
  static constexpr const char* kLowerTargetFeature = "lowerAndroidTargetSDK";
  static constexpr const char* kPeripheralUnavailable = "Peripheral mode is Not Available";

  static bool IsActive();
  // The local exchange token as Base64 text; set before StartAdvertising.
  static const std::string& ClientName();
  static void SetClientName(std::string name);

  // Initialises the radio (central and peripheral, central only when the peripheral side is missing)
  // and proves the peripheral side with a short advert. The callback runs before IsActive changes.
  static void SetBluetoothActive(std::function<void()> onDone);
  static void SetBluetoothActive(std::function<void(bool)> onResult);
  static void BluetoothDeInitialize(std::function<void()> onDone);
  // Fails at once, changing nothing, for a client name that is not Base64 or too long to advertise.
  static engine::Result<void> StartAdvertising(std::function<void()> onStarted);
  static void StopAdvertising(std::function<void()> onStopped);
  // Reports (address, token) for every heard name with this network's tag; repeats included.
  static void StartScanning(std::function<void(const std::string& address, const std::string& token)> onFound);
  static void StopScanning();

  static int GetSystemVersion();
  static std::vector<std::string> RequiredPermissions();
  static bool IsPermissionGranted();
  // Reports exactly one result; the first refusal decides it.
  static void RequestPermission(std::function<void(RequestPermissionResult)> callback);
  static void OpenPermissionSetting();
  static void RequestOpenBluetooth();

  // The rules underneath, for their tests: the tag, the name built from a token, the token read back.
  static const engine::Bytes& NetworkName();
  static engine::Bytes MakeNetworkTag(std::string_view letters);
  static engine::Result<std::string> AdvertisedName(std::string_view clientName);
  // Empty when the name is not Base64, carries another tag or no token.
  static std::string TokenFromName(std::string_view name);
};

}  // namespace qylvane
