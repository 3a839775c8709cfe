/*
 * Models radios that change their own state and an air that carries adverts between them. Each
 * radio call is logged, checked against scripted failures and then applied; callbacks and some
 * state changes are posted to the main thread. Once a frame the air's hook looks at the phones
 * still alive and calls the scan handler of each listener with strangers' broadcasts and the other
 * phones' adverts. A radio must be initialised before it can advertise or scan, and advertising
 * also needs the peripheral role.
 */
#include "engine/testing/simulated_air.h"

#include "engine/core/runtime.h"

namespace engine::testing {

SimulatedRadio::SimulatedRadio(std::weak_ptr<SimulatedAir> air, std::string deviceName, std::string address)
    : air_(std::move(air)), deviceName_(std::move(deviceName)), address_(std::move(address)) {}

// Takes the scripted error out as it returns it, so one FailNext fails one call and the next goes
// through.
std::optional<std::string> SimulatedRadio::Scripted(const std::string& operation) {
  auto it = failNext_.find(operation);
  if (it == failNext_.end()) return std::nullopt;
  std::string error = it->second;
  failNext_.erase(it);
  return error;
}

void SimulatedRadio::Later(const std::string& operation, std::function<void()> work) {
  // Dropping the work drops the state change inside it too: an Initialize that never answers also
  // leaves the radio uninitialised.
  if (neverAnswer_.count(operation)) return;
  Runtime::Current().mainThread().Post(std::move(work));
}

void SimulatedRadio::Initialize(bool asCentral, bool asPeripheral, Done onInitialized, Failed onError) {
  calls_.push_back(std::string("Initialize(") + (asCentral ? "central" : "") + (asCentral && asPeripheral ? "," : "") +
                   (asPeripheral ? "peripheral" : "") + ")");
  std::optional<std::string> error = Scripted("Initialize");
  // A scripted error wins over this one, which comes only when the peripheral role is asked for.
  if (!error && asPeripheral && !peripheralAvailable_) error = "Peripheral mode is Not Available";
  if (error) {
    Later("Initialize", [onError, e = *error] {
      if (onError) onError(e);
    });
    return;
  }
  // The weak pointer lets a phone be dropped while its answer is pending; the work then does
  // nothing.
  Later("Initialize", [weak = weak_from_this(), onInitialized, asPeripheral] {
    auto self = weak.lock();
    if (!self) return;
    self->initialized_ = true;
    self->peripheral_ = asPeripheral;
    if (onInitialized) onInitialized();
  });
}

// The state is cleared at once and only the callback waits. Services, characteristics and the
// peripheral name are kept.
void SimulatedRadio::DeInitialize(Done onDone) {
  calls_.push_back("DeInitialize");
  advertising_ = false;
  onFound_ = nullptr;
  initialized_ = false;
  Later("DeInitialize", [onDone] {
    if (onDone) onDone();
  });
}

Result<void> SimulatedRadio::SetPeripheralName(const std::string& name) {
  calls_.push_back("SetPeripheralName(" + name + ")");
  // The call is already logged here, so refused calls show up in `calls()` as well.
  if (auto error = Scripted("SetPeripheralName")) return Error(*error);
  peripheralName_ = name;
  return {};
}

Result<void> SimulatedRadio::RemoveCharacteristics() {
  calls_.push_back("RemoveCharacteristics");
  if (auto error = Scripted("RemoveCharacteristics")) return Error(*error);
  characteristics_.clear();
  return {};
}

Result<void> SimulatedRadio::RemoveServices() {
  calls_.push_back("RemoveServices");
  if (auto error = Scripted("RemoveServices")) return Error(*error);
  services_.clear();
  return {};
}

Result<void> SimulatedRadio::CreateCharacteristic(const BleCharacteristic& characteristic) {
  calls_.push_back("CreateCharacteristic(" + characteristic.uuid + ")");
  if (auto error = Scripted("CreateCharacteristic")) return Error(*error);
  characteristics_.push_back(characteristic);
  return {};
}

Result<void> SimulatedRadio::CreateService(const std::string& uuid, bool primary) {
  calls_.push_back("CreateService(" + uuid + (primary ? ",primary" : "") + ")");
  if (auto error = Scripted("CreateService")) return Error(*error);
  services_.push_back(uuid);
  return {};
}

Result<void> SimulatedRadio::StartAdvertising(const BleAdvertising& options, Done onStarted) {
  calls_.push_back("StartAdvertising");
  if (auto error = Scripted("StartAdvertising")) return Error(*error);
  if (!initialized_) return Error("the radio is not initialised");
  if (!peripheral_) return Error("Peripheral mode is Not Available");
  Later("StartAdvertising",
        [weak = weak_from_this(), onStarted, name = options.includeName ? peripheralName_ : std::string()] {
          auto self = weak.lock();
          // A DeInitialize made between the call and this work keeps the advert off the air.
          if (!self || !self->initialized_) return;
          self->advertising_ = true;
          self->advertisedName_ = name;
          if (onStarted) onStarted();
        });
  return {};
}

void SimulatedRadio::StopAdvertising(Done onStopped) {
  calls_.push_back("StopAdvertising");
  advertising_ = false;
  Later("StopAdvertising", [onStopped] {
    if (onStopped) onStopped();
  });
}

Result<void> SimulatedRadio::ScanForPeripherals(const BleScan&, Found onFound) {
  calls_.push_back("ScanForPeripherals");
  if (auto error = Scripted("ScanForPeripherals")) return Error(*error);
  if (!initialized_) return Error("the radio is not initialised");
  // A stored handler is what makes the phone a scanner. A second scan replaces the first one's
  // handler, and the scan options filter nothing.
  onFound_ = std::move(onFound);
  return {};
}

void SimulatedRadio::StopScan() {
  calls_.push_back("StopScan");
  onFound_ = nullptr;
}

std::shared_ptr<SimulatedAir> SimulatedAir::Create() {
  auto air = std::make_shared<SimulatedAir>();
  air->loop_ = &FrameLoop::Current();
  // Holding the air weakly keeps the hook from prolonging its life, so the destructor can run and
  // remove the hook.
  air->hook_ = air->loop_->AddHook(FrameStage::Events, [weak = std::weak_ptr<SimulatedAir>(air)] {
    if (auto self = weak.lock()) self->Step();
  });
  return air;
}

SimulatedAir::~SimulatedAir() {
  if (loop_) loop_->RemoveHook(hook_);
}

std::shared_ptr<SimulatedRadio> SimulatedAir::AddPhone(const std::string& deviceName, const std::string& address) {
  auto phone = std::make_shared<SimulatedRadio>(weak_from_this(), deviceName, address);
  // Kept weakly: the caller owns the phone, and letting it go takes it off the air.
  phones_.push_back(phone);
  return phone;
}

void SimulatedAir::Broadcast(const std::string& address, const std::string& name) {
  broadcasts_.emplace_back(address, name);
}

// Silences the phone only as a speaker; it still hears the others. The match is by address, so
// phones sharing one go out of range together.
void SimulatedAir::SetOutOfRange(const SimulatedRadio& phone, bool out) {
  if (out)
    outOfRange_.insert(phone.address());
  else
    outOfRange_.erase(phone.address());
}

void SimulatedAir::Step() {
  // With `repeatFrames_` at 3, phones' adverts are heard on frames 0, 3, 6 and so on.
  const bool repeat = frame_++ % repeatFrames_ == 0;
  // Strong pointers keep every phone alive through the step, even if a handler drops one.
  std::vector<std::shared_ptr<SimulatedRadio>> live;
  for (const auto& weak : phones_)
    if (auto phone = weak.lock()) live.push_back(std::move(phone));
  // Taken out first, so a broadcast made inside a handler waits for the next frame instead of
  // changing the list being walked. Broadcasts ignore the repeat interval and are gone after this
  // step, heard or not.
  auto broadcasts = std::move(broadcasts_);
  broadcasts_.clear();
  for (const auto& listener : live) {
    if (!listener->onFound_) continue;
    // A copy: the handler may stop the scan.
    BleRadio::Found found = listener->onFound_;
    for (const auto& [address, name] : broadcasts) found(address, name);
    if (!repeat) continue;
    for (const auto& speaker : live) {
      if (speaker == listener || !speaker->advertising_ || outOfRange_.count(speaker->address_)) continue;
      found(speaker->address_, speaker->advertisedName_);
    }
  }
}

}  // namespace engine::testing
