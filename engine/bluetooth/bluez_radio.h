// The desktop's Bluetooth LE radio: BlueZ over D-Bus. Advertising registers an LEAdvertisement1 object
// of ours with the adapter's LEAdvertisingManager1; scanning runs the adapter's LE discovery and reports
// each Device1 that appears or whose signal is heard again. The adapter's own name (its alias) is never
// changed: the advertised name is the advert's LocalName. The connection has no thread of its own: a
// frame hook dispatches what arrived, so every callback runs on the main thread.
#pragma once

#include <memory>
#include <string>

#include "engine/bluetooth/ble_radio.h"

namespace engine {

class BluezRadio : public BleRadio {
 public:
  struct Options {
    // Empty: the system bus. Tests give a private bus's address.
    std::string busAddress;
    // The adapter's object name ("hci0"); empty: the first adapter BlueZ lists.
    std::string adapter;
  };

  // The error text for an adapter that cannot advertise (no LEAdvertisingManager1).
  static constexpr const char* kPeripheralUnavailable = "Peripheral mode is Not Available";

  BluezRadio() : BluezRadio(Options{}) {}
  explicit BluezRadio(Options options);
  ~BluezRadio() override;

  void Initialize(bool asCentral, bool asPeripheral, Done onInitialized, Failed onError) override;
  void DeInitialize(Done onDone) override;
  std::string DeviceName() override;
  Result<void> SetPeripheralName(const std::string& name) override;
  Result<void> RemoveCharacteristics() override;
  Result<void> RemoveServices() override;
  Result<void> CreateCharacteristic(const BleCharacteristic& characteristic) override;
  Result<void> CreateService(const std::string& uuid, bool primary) override;
  Result<void> StartAdvertising(const BleAdvertising& options, Done onStarted) override;
  void StopAdvertising(Done onStopped) override;
  Result<void> ScanForPeripherals(const BleScan& options, Found onFound) override;
  void StopScan() override;

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace engine
