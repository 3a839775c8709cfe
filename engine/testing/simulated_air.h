// A simulated air for Bluetooth LE: several phones, each with a radio, hear each other's adverts.
// Every frame (or every `repeatFrames` frames) each scanning phone hears each other advertising phone
// again, as real radios report repeats; a test can add strangers' adverts and script failures. The
// callbacks come on the main thread from the frame after the call, as the BleRadio contract says.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/bluetooth/ble_radio.h"
#include "engine/core/frame_loop.h"

namespace engine::testing {

class SimulatedAir;

class SimulatedRadio : public BleRadio, public std::enable_shared_from_this<SimulatedRadio> {
 public:
  SimulatedRadio(std::weak_ptr<SimulatedAir> air, std::string deviceName, std::string address);

  void Initialize(bool asCentral, bool asPeripheral, Done onInitialized, Failed onError) override;
  void DeInitialize(Done onDone) override;
  std::string DeviceName() override { return deviceName_; }
  Result<void> SetPeripheralName(const std::string& name) override;
  Result<void> RemoveCharacteristics() override;
  Result<void> RemoveServices() override;
  Result<void> CreateCharacteristic(const BleCharacteristic& characteristic) override;
  Result<void> CreateService(const std::string& uuid, bool primary) override;
  Result<void> StartAdvertising(const BleAdvertising& options, Done onStarted) override;
  void StopAdvertising(Done onStopped) override;
  Result<void> ScanForPeripherals(const BleScan& options, Found onFound) override;
  void StopScan() override;

  // Scripts. A phone without a peripheral side fails an initialisation that asks for one.
  void SetPeripheralAvailable(bool available) { peripheralAvailable_ = available; }
  // The next call of that operation ("Initialize", "SetPeripheralName", "CreateService",
  // "StartAdvertising", "ScanForPeripherals"...) fails with the error.
  void FailNext(const std::string& operation, const std::string& error) { failNext_[operation] = error; }
  // That operation's callback never comes (a radio that hangs).
  void NeverAnswer(const std::string& operation) { neverAnswer_.insert(operation); }

  // What the phone does now, for the tests to read.
  const std::string& address() const { return address_; }
  bool initialized() const { return initialized_; }
  bool advertising() const { return advertising_; }
  bool scanning() const { return static_cast<bool>(onFound_); }
  const std::string& peripheralName() const { return peripheralName_; }
  const std::vector<std::string>& services() const { return services_; }
  const std::vector<BleCharacteristic>& characteristics() const { return characteristics_; }
  // Every operation in order, with its main argument: "Initialize(central,peripheral)",
  // "SetPeripheralName(x)", "StartAdvertising", ...
  const std::vector<std::string>& calls() const { return calls_; }

 private:
  friend class SimulatedAir;
  std::optional<std::string> Scripted(const std::string& operation);
  void Later(const std::string& operation, std::function<void()> work);

  std::weak_ptr<SimulatedAir> air_;
  std::string deviceName_;
  std::string address_;
  bool peripheralAvailable_ = true;
  std::map<std::string, std::string> failNext_;
  std::set<std::string> neverAnswer_;
  bool initialized_ = false;
  bool peripheral_ = false;
  bool advertising_ = false;
  std::string peripheralName_;
  std::string advertisedName_;
  std::vector<std::string> services_;
  std::vector<BleCharacteristic> characteristics_;
  Found onFound_;
  std::vector<std::string> calls_;
};

class SimulatedAir : public std::enable_shared_from_this<SimulatedAir> {
 public:
  // Carried by the current frame loop until the last holder lets it go.
  static std::shared_ptr<SimulatedAir> Create();
  ~SimulatedAir();

  // A phone on the air; give its radio to BleService::Current().SetRadio to make it this game's.
  std::shared_ptr<SimulatedRadio> AddPhone(const std::string& deviceName, const std::string& address);
  // An advert of a device that is none of the phones, heard once by every scanning phone.
  void Broadcast(const std::string& address, const std::string& name);
  // Each advert is heard again every this many frames (1: every frame).
  void SetRepeatFrames(int frames) { repeatFrames_ = frames < 1 ? 1 : frames; }
  // Adverts of this phone are not heard (out of range).
  void SetOutOfRange(const SimulatedRadio& phone, bool out);

 private:
  void Step();

  std::vector<std::weak_ptr<SimulatedRadio>> phones_;
  std::vector<std::pair<std::string, std::string>> broadcasts_;
  std::set<std::string> outOfRange_;
  FrameLoop* loop_ = nullptr;
  FrameLoop::HookId hook_ = 0;
  int repeatFrames_ = 1;
  long frame_ = 0;
};

}  // namespace engine::testing
