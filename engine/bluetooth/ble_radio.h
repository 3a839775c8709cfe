// The Bluetooth LE radio as the game uses it: initialised as central and peripheral, it advertises a
// local name with one primary service and scans for the names of other devices. No data is exchanged
// over the air. A runtime service holds the radio: on the desktop BlueZ over D-Bus (BluezRadio), in
// tests a phone on a simulated air. Callbacks never run inside the call that started the work: they
// come on the main thread in a later frame.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/result.h"
#include "engine/crypto/bytes.h"

namespace engine {

struct BleCharacteristic {
  std::string uuid;
  int properties = 0;   // read 2, write 8, notify 16
  int permissions = 0;  // readable 1, writeable 16
  Bytes data;
  int length = 0;
};

struct BleAdvertising {
  bool connectable = true;
  bool includeName = true;
  int manufacturerId = 0;
  Bytes manufacturerData;
};

struct BleScan {
  // Empty: every peripheral.
  std::string serviceUuid;
  bool clearKnownPeripherals = true;
  int recordType = 255;
};

class BleRadio {
 public:
  using Done = std::function<void()>;
  using Failed = std::function<void(const std::string& error)>;
  using Found = std::function<void(const std::string& address, const std::string& name)>;

  // An advert carries 31 bytes: flags (3) and the name's header (2) leave this many characters for a
  // complete local name.
  static constexpr size_t kMaxNameLength = 26;

  virtual ~BleRadio() = default;

  // Exactly one of onInitialized and onError follows.
  virtual void Initialize(bool asCentral, bool asPeripheral, Done onInitialized, Failed onError) = 0;
  // Stops advertising and scanning and lets the radio go; onDone follows (it may be empty).
  virtual void DeInitialize(Done onDone) = 0;
  // The name the system gives this device.
  virtual std::string DeviceName() = 0;

  virtual Result<void> SetPeripheralName(const std::string& name) = 0;
  virtual Result<void> RemoveCharacteristics() = 0;
  virtual Result<void> RemoveServices() = 0;
  virtual Result<void> CreateCharacteristic(const BleCharacteristic& characteristic) = 0;
  virtual Result<void> CreateService(const std::string& uuid, bool primary) = 0;
  // Advertises the peripheral name and services set so far; onStarted follows once the air carries it.
  virtual Result<void> StartAdvertising(const BleAdvertising& options, Done onStarted) = 0;
  virtual void StopAdvertising(Done onStopped) = 0;
  // Reports every advert heard, repeats included, until StopScan.
  virtual Result<void> ScanForPeripherals(const BleScan& options, Found onFound) = 0;
  virtual void StopScan() = 0;
};

class BleService {
 public:
  static BleService& Current();

  // The desktop's BlueZ radio on the system bus until another is set.
  BleRadio& Radio();
  void SetRadio(std::shared_ptr<BleRadio> radio) { radio_ = std::move(radio); }

 private:
  std::shared_ptr<BleRadio> radio_;
};

}  // namespace engine
