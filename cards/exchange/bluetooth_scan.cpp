/*
 * Lets phones find each other over Bluetooth LE by carrying a client token in the advertised
 * device name. The name is the Base64 text of a short network tag followed by the token's bytes; a
 * scanning phone decodes each name it sees, checks the tag and recovers the token. Permissions
 * come first, then SetBluetoothActive, which sets up the radio and tries a short advertisement.
 * StartAdvertising needs the client name set before it. The flags, client name and cached tag live
 * in one per-runtime State.
 */
#include "cards/exchange/bluetooth_scan.h"

#include <memory>
#include <optional>

#include "engine/bluetooth/ble_radio.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/crypto/base64.h"
#include "engine/platform/permissions.h"
#include "online/sdk/sdk_helper.h"

namespace qylvane {
namespace {

// The tag's letters and how they are masked; every phone that is to find the others uses the same.
constexpr std::string_view kDefaultNetwork = "QYV";
constexpr std::string_view kAlternativeNetwork = "QYX";
// XORed with the first letter; later letters use rotated forms of it. Changing it, the rotation or
// the letters cuts this build off from phones that use the old values.
constexpr std::uint8_t kMaskSeed = 0xA7;
constexpr int kMaskRotation = 3;

// Android 12 (level 31) brought separate Bluetooth permissions; up to level 30 a BLE scan depends
// on the location permission.
constexpr int kLastLocationOnlyLevel = 30;
const char* const kFineLocation = "android.permission.ACCESS_FINE_LOCATION";

struct State {
  bool isActive = false;
  bool initialized = false;
  std::string clientName;
  // Empty until NetworkName is first called, then kept for the life of this state.
  std::optional<engine::Bytes> networkName;
};

State& state() { return engine::Runtime::Current().Get<State>(); }
engine::BleRadio& radio() { return engine::BleService::Current().Radio(); }

bool FeatureRequired(const char* feature) {
  // Before the SDK is up the check is false, without the facade's complaint about it.
  return SDKHelper::Initialized() && SDKHelper::CheckIfFeatureRequiredBySDK(feature);
}

engine::BleCharacteristic Characteristic() {
  return {BluetoothScan::kServiceUuid,
          BluetoothScan::Properties,
          BluetoothScan::Permissions,
          {},
          BluetoothScan::kCharacteristicLength};
}

// Name, then the service rebuilt from nothing; the first error stops it.
engine::Result<void> SetUpPeripheral(const std::string& name) {
  engine::BleRadio& r = radio();
  if (auto done = r.SetPeripheralName(name); !done) return done;
  // StartAdvertising comes here after Initialize has already built the service once, so the old
  // pieces go before new ones are created.
  if (auto done = r.RemoveCharacteristics(); !done) return done;
  if (auto done = r.RemoveServices(); !done) return done;
  if (auto done = r.CreateCharacteristic(Characteristic()); !done) return done;
  return r.CreateService(BluetoothScan::kServiceUuid, true);
}

engine::BleAdvertising Advertising() { return {true, true, 0, {}}; }

// The radio's set-up; `report` runs exactly once, whatever the radio calls back.
void Initialize(std::function<void(bool)> report) {
  // Shared because `finish` is copied into several callbacks; a flag captured by value would give
  // each copy its own.
  auto reported = std::make_shared<bool>(false);
  auto finish = [report, reported](bool ok) {
    if (*reported) return;
    *reported = true;
    if (report) report(ok);
  };
  auto fail = [finish](const std::string& error) {
    engine::Log::Error("Bluetooth initialisation failed: " + error);
    finish(false);
  };
  auto initialized = [finish, fail] {
    // Set before the peripheral set-up, so that BluetoothDeInitialize also clears up after a
    // set-up that failed halfway.
    state().initialized = true;
    engine::BleRadio& r = radio();
    // The trial run uses the device's own name; the name with the token is set only by
    // StartAdvertising.
    if (auto done = SetUpPeripheral(r.DeviceName()); !done) return fail(done.error());
    // A moment of advertising only proves the peripheral side works.
    auto started = r.StartAdvertising(Advertising(), [finish] { radio().StopAdvertising([finish] { finish(true); }); });
    // A refused start comes back as a result, so it has to be passed on here for the caller to
    // hear of it.
    if (!started) fail(started.error());
  };
  // Asks for both roles first. Only an error containing kPeripheralUnavailable leads to the second
  // attempt without the peripheral role; other errors are final.
  radio().Initialize(true, true, initialized, [initialized, fail](const std::string& error) {
    if (error.find(BluetoothScan::kPeripheralUnavailable) == std::string::npos) return fail(error);
    engine::Log::Info("Client mode is not available, try central-only mode");
    // The error handler here is plain `fail`, so there is no third attempt.
    radio().Initialize(true, false, initialized, fail);
  });
}

}  // namespace

bool BluetoothScan::IsActive() { return state().isActive; }
const std::string& BluetoothScan::ClientName() { return state().clientName; }
void BluetoothScan::SetClientName(std::string name) { state().clientName = std::move(name); }

// onDone runs after a failure too; the outcome can be read from IsActive once the callback has
// returned.
void BluetoothScan::SetBluetoothActive(std::function<void()> onDone) {
  Initialize([onDone](bool ok) {
    if (onDone) onDone();
    state().isActive = ok;
  });
}

// The callback runs before the flag is written, so inside it use the argument rather than
// IsActive.
void BluetoothScan::SetBluetoothActive(std::function<void(bool)> onResult) {
  Initialize([onResult](bool ok) {
    if (onResult) onResult(ok);
    state().isActive = ok;
  });
}

void BluetoothScan::BluetoothDeInitialize(std::function<void()> onDone) {
  State& s = state();
  // The clean-up is skipped when the radio was never set up, but DeInitialize below still runs and
  // receives onDone.
  if (s.initialized) {
    s.initialized = false;
    engine::BleRadio& r = radio();
    // Puts the device's own name back in place of the one with the token. Errors are only logged,
    // so that one failed step does not stop the rest of the teardown.
    if (auto done = r.SetPeripheralName(r.DeviceName()); !done) engine::Log::Warning(done.error());
    if (auto done = r.RemoveCharacteristics(); !done) engine::Log::Warning(done.error());
    if (auto done = r.RemoveServices(); !done) engine::Log::Warning(done.error());
  }
  s.isActive = false;
  radio().DeInitialize(std::move(onDone));
}

// The name is built and checked before the radio is touched, so an unusable client name leaves the
// service as it was.
engine::Result<void> BluetoothScan::StartAdvertising(std::function<void()> onStarted) {
  auto name = AdvertisedName(ClientName());
  if (!name) return engine::Error(name.error());
  if (auto done = SetUpPeripheral(*name); !done) return done;
  return radio().StartAdvertising(Advertising(), std::move(onStarted));
}

void BluetoothScan::StopAdvertising(std::function<void()> onStopped) { radio().StopAdvertising(std::move(onStopped)); }

void BluetoothScan::StartScanning(std::function<void(const std::string&, const std::string&)> onFound) {
  engine::BleScan scan;
  auto started = radio().ScanForPeripherals(scan, [onFound](const std::string& address, const std::string& name) {
    const std::string token = TokenFromName(name);
    // An empty token means a foreign device, or a name with the tag and nothing after it; neither
    // is reported.
    if (!token.empty() && onFound) onFound(address, token);
  });
  if (!started) engine::Log::Error("Bluetooth scan failed: " + started.error());
}

void BluetoothScan::StopScanning() { radio().StopScan(); }

int BluetoothScan::GetSystemVersion() {
  // With this feature on, a level 33 phone is treated as level 30, so RequiredPermissions asks for
  // location instead of the Bluetooth permissions.
  if (FeatureRequired(kLowerTargetFeature)) return kLastLocationOnlyLevel;
  return engine::PermissionService::Current().Bridge().SystemVersion();
}

std::vector<std::string> BluetoothScan::RequiredPermissions() {
  if (GetSystemVersion() <= kLastLocationOnlyLevel) return {kFineLocation};
  return {"android.permission.BLUETOOTH_SCAN", "android.permission.BLUETOOTH_ADVERTISE",
          "android.permission.BLUETOOTH_CONNECT"};
}

bool BluetoothScan::IsPermissionGranted() {
  engine::PermissionBridge& bridge = engine::PermissionService::Current().Bridge();
  for (const auto& permission : RequiredPermissions())
    if (!bridge.IsGranted(permission)) return false;
  return true;
}

// Asks only for what is missing and calls back once: Granted after the last grant, or the first
// refusal straight away. With nothing missing, the callback runs before this method returns.
void BluetoothScan::RequestPermission(std::function<void(RequestPermissionResult)> callback) {
  engine::PermissionBridge& bridge = engine::PermissionService::Current().Bridge();
  std::vector<std::string> missing;
  for (const auto& permission : RequiredPermissions())
    if (!bridge.IsGranted(permission)) missing.push_back(permission);
  if (missing.empty()) {
    if (callback) callback(RequestPermissionResult::Granted);
    return;
  }
  // The counter belongs to this request alone.
  auto counter = std::make_shared<size_t>(0);
  const size_t requested = missing.size();
  bridge.Request(missing, [counter, requested, callback](const std::string&, engine::PermissionAnswer answer) {
    // With three permissions missing, a refusal at the second answer sets the counter to 3, and
    // the third answer stops here.
    if (*counter >= requested) return;
    RequestPermissionResult result = RequestPermissionResult::Granted;
    if (answer == engine::PermissionAnswer::Granted) {
      if (++*counter < requested) return;
    } else {
      *counter = requested;
      result = answer == engine::PermissionAnswer::Denied ? RequestPermissionResult::Denied
                                                          : RequestPermissionResult::DeniedAndDontAskAgain;
    }
    if (callback) callback(result);
  });
}

void BluetoothScan::OpenPermissionSetting() { engine::PermissionService::Current().Bridge().OpenAppSettings(); }

void BluetoothScan::RequestOpenBluetooth() {
  engine::PermissionBridge& bridge = engine::PermissionService::Current().Bridge();
  const std::optional<bool> enabled = bridge.BluetoothEnabled();
  // An empty answer means the state is unknown; the user is prompted only when Bluetooth is known
  // to be off.
  if (!enabled || *enabled) return;
  bridge.RequestEnableBluetooth();
}

// For "QYV" the keys are A7, 3D and E9, so the letters 51 59 56 become F6 64 BF (all hexadecimal).
engine::Bytes BluetoothScan::MakeNetworkTag(std::string_view letters) {
  engine::Bytes tag;
  std::uint8_t key = kMaskSeed;
  for (char c : letters) {
    tag.push_back(static_cast<std::uint8_t>(static_cast<std::uint8_t>(c) ^ key));
    // Rotates left by three bits: A7 becomes 3D. The cast drops the bits that integer promotion
    // would keep above the eighth.
    key = static_cast<std::uint8_t>((key << kMaskRotation) | (key >> (8 - kMaskRotation)));
  }
  return tag;
}

// The first call fixes the tag. FeatureRequired answers false until the SDK is up, so the
// alternative network can be chosen only if that first call comes later.
const engine::Bytes& BluetoothScan::NetworkName() {
  State& s = state();
  if (!s.networkName)
    s.networkName = MakeNetworkTag(FeatureRequired(kAlternativeNetworkFeature) ? kAlternativeNetwork : kDefaultNetwork);
  return *s.networkName;
}

engine::Result<std::string> BluetoothScan::AdvertisedName(std::string_view clientName) {
  auto token = engine::Base64::Decode(clientName);
  if (!token) return engine::Error("the client name is not Base64 text");
  // Has to be a copy: appending the token to the cached tag itself would spoil it for every later
  // name.
  engine::Bytes bytes = NetworkName();
  bytes.insert(bytes.end(), token->begin(), token->end());
  std::string name = engine::Base64::Encode(bytes);
  // The limit applies to the encoded text, which is longer than the bytes: a 3-byte tag and a
  // 12-byte token make 15 bytes, or 20 characters.
  if (name.size() > engine::BleRadio::kMaxNameLength)
    return engine::Error("the client name is too long to advertise (" + std::to_string(name.size()) + " > " +
                         std::to_string(engine::BleRadio::kMaxNameLength) + " characters)");
  return name;
}

// The reverse of AdvertisedName; gives an empty string for a name that is not Base64 or does not
// begin with the tag.
std::string BluetoothScan::TokenFromName(std::string_view name) {
  auto bytes = engine::Base64::Decode(name);
  const engine::Bytes& tag = NetworkName();
  // The size test must come before std::equal, which would otherwise read past the end of a short
  // name.
  if (!bytes || bytes->size() < tag.size() || !std::equal(tag.begin(), tag.end(), bytes->begin())) return {};
  return engine::Base64::Encode(engine::ByteView(*bytes).subspan(tag.size()));
}

}  // namespace qylvane
