/*
 * Drives BlueZ through one D-Bus connection that Open creates and Close drops, while a frame hook
 * takes replies and signals off it in the Events stage. Initialize has to succeed before
 * advertising or scanning, since both need the adapter proxy it leaves behind. Sightings come in
 * two ways, through Added for new device objects and Changed for known ones, and both end in
 * Report, which calls the scan's handler. The frame hook and the advert replies hold the
 * implementation weakly, so that neither keeps a discarded radio alive.
 */
#include "engine/bluetooth/bluez_radio.h"

#include <sdbus-c++/sdbus-c++.h>

#include <unistd.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/core/frame_loop.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {
namespace {

constexpr const char* kBluez = "org.bluez";
constexpr const char* kObjectManager = "org.freedesktop.DBus.ObjectManager";
constexpr const char* kAdapter = "org.bluez.Adapter1";
constexpr const char* kAdvertisingManager = "org.bluez.LEAdvertisingManager1";
constexpr const char* kAdvertisement = "org.bluez.LEAdvertisement1";
constexpr const char* kDevice = "org.bluez.Device1";
constexpr const char* kAdvertisementPath = "/org/qylvane/ble/advertisement";
// Replies the frame loop dispatches in one frame at most, so a flood of adverts cannot stall a frame.
constexpr int kDispatchPerFrame = 256;

using Properties = std::map<std::string, sdbus::Variant>;
using Interfaces = std::map<std::string, Properties>;
using ManagedObjects = std::map<sdbus::ObjectPath, Interfaces>;

// Gives nothing both when the property is missing and when its variant holds another type, so
// callers need no catch for a surprising reply.
template <class T>
std::optional<T> Read(const Properties& properties, const std::string& name) {
  auto it = properties.find(name);
  if (it == properties.end() || !it->second.containsValueOfType<T>()) return std::nullopt;
  return it->second.get<T>();
}

// The socket a bus address names, when it is a plain "unix:path=" address.
std::string SocketPath(const std::string& address) {
  const std::string prefix = "unix:path=";
  if (address.rfind(prefix, 0) != 0) return {};
  // The path ends at the first comma, where further address options start. In
  // "unix:path=/tmp/bus,guid=1" the comma is at index 18 and the prefix takes 10, which leaves the
  // 8 characters of "/tmp/bus".
  return address.substr(prefix.size(),
                        address.find(',') == std::string::npos ? std::string::npos : address.find(',') - prefix.size());
}

// The library leaks its connection when the bus is absent, so a missing socket is told first.
Result<void> BusPresent(const std::string& address) {
  std::string path = SocketPath(address);
  if (address.empty()) {
    const char* env = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
    path = env ? SocketPath(env) : "/run/dbus/system_bus_socket";
  }
  // An address of another form has an empty path here and passes; connecting to it then tells
  // whether a bus is there.
  if (!path.empty() && access(path.c_str(), F_OK) != 0) return Error("no D-Bus at " + path);
  return {};
}

void PostToMainThread(std::function<void()> work) { Runtime::Current().mainThread().Post(std::move(work)); }

}  // namespace

// Lives in a shared_ptr, which weak_from_this in Open depends on. Close drops the connection and
// what hangs on it, but the peripheral name, services and characteristics stay for the next
// Initialize.
struct BluezRadio::Impl : std::enable_shared_from_this<Impl> {
  Options options;
  std::unique_ptr<sdbus::IConnection> connection;
  std::unique_ptr<sdbus::IProxy> root;
  std::unique_ptr<sdbus::IProxy> adapter;
  std::string adapterPath;
  // Whether the chosen adapter listed the advertising manager interface when Open looked; it is
  // not followed afterwards.
  bool canAdvertise = false;
  FrameLoop* loop = nullptr;
  FrameLoop::HookId hook = 0;

  std::string peripheralName;
  std::vector<std::string> serviceUuids;
  std::vector<BleCharacteristic> characteristics;

  std::unique_ptr<sdbus::IObject> advertisement;
  std::string advertisementPath;
  // Numbers the object paths of adverts and is not reset by Close, so a path is not used twice by
  // one radio.
  int advertisementCount = 0;

  // Also marks a running scan: it is set while discovery is on, and signals that arrive while it
  // is empty are dropped.
  Found onFound;
  sdbus::Slot propertiesMatch;
  // Address and name of each device object seen since the scan started.
  struct Device {
    std::string address;
    std::string name;
  };
  // Keyed by D-Bus object path, because a change signal names the object and often carries neither
  // address nor name.
  std::unordered_map<std::string, Device> devices;

  ~Impl() { Close(); }

  // Takes the advert off the air; its object lives until BlueZ has let it go.
  void Retire() {
    // Moving the object out leaves advertisement empty for its successor. It becomes a shared
    // pointer so that the reply handler, which must be copyable, can keep it alive until BlueZ
    // answers.
    std::shared_ptr<sdbus::IObject> old(std::move(advertisement));
    try {
      adapter->callMethodAsync("UnregisterAdvertisement")
          .onInterface(kAdvertisingManager)
          .withArguments(sdbus::ObjectPath(advertisementPath))
          .uponReplyInvoke([old](const sdbus::Error*) {});
    } catch (const sdbus::Error&) {
      // Already gone from the air.
    }
  }

  // The match, the advert object and the proxies all work on the connection, so they go before it.
  // loop is null unless the hook was added, which lets this run after a failed Open and again from
  // the destructor.
  void Close() {
    onFound = nullptr;
    propertiesMatch.reset();
    advertisement.reset();
    adapter.reset();
    root.reset();
    connection.reset();
    if (loop) loop->RemoveHook(hook);
    loop = nullptr;
  }

  Result<void> Open() {
    if (auto present = BusPresent(options.busAddress); !present) return Error("BlueZ: " + present.error());
    try {
      connection = options.busAddress.empty() ? sdbus::createSystemBusConnection()
                                              : sdbus::createSessionBusConnectionWithAddress(options.busAddress);
      root = sdbus::createProxy(*connection, kBluez, "/");
      ManagedObjects objects;
      root->callMethod("GetManagedObjects").onInterface(kObjectManager).storeResultsTo(objects);
      // The map is ordered by path, so without a chosen adapter hci0 is taken before hci1. The
      // search ends at the first match: if that adapter is switched off the result is an error,
      // even when another one is on.
      for (const auto& [path, interfaces] : objects) {
        if (!interfaces.count(kAdapter)) continue;
        // The name is what follows the last slash: "/org/bluez/hci0" gives "hci0".
        const std::string name = std::string(path).substr(std::string(path).rfind('/') + 1);
        if (!options.adapter.empty() && name != options.adapter) continue;
        adapterPath = path;
        canAdvertise = interfaces.count(kAdvertisingManager) > 0;
        const auto powered = Read<bool>(interfaces.at(kAdapter), "Powered");
        // An adapter that does not report Powered is let through; only an explicit false stops
        // here.
        if (powered && !*powered) return Error("the Bluetooth adapter " + name + " is switched off");
        break;
      }
      if (adapterPath.empty()) return Error("no Bluetooth adapter");
      adapter = sdbus::createProxy(*connection, kBluez, adapterPath);
      // The handler may capture this directly because the proxy it belongs to is owned by this
      // object.
      root->uponSignal("InterfacesAdded")
          .onInterface(kObjectManager)
          .call([this](const sdbus::ObjectPath& path, const Interfaces& interfaces) { Added(path, interfaces); });
      root->finishRegistration();
    } catch (const sdbus::Error& e) {
      return Error("BlueZ: " + e.getMessage());
    }
    // Reached only once everything above has succeeded, so a failed Open leaves no hook behind.
    loop = &FrameLoop::Current();
    hook = loop->AddHook(FrameStage::Events, [weak = weak_from_this()] {
      if (auto self = weak.lock()) self->Dispatch();
    });
    return {};
  }

  void Dispatch() {
    if (!connection) return;
    try {
      // Ends early when nothing is waiting. What is left after the limit stays queued for the next
      // frame.
      for (int i = 0; i < kDispatchPerFrame && connection && connection->processPendingRequest(); ++i) {}
    } catch (const sdbus::Error& e) {
      Log::Error("BlueZ: " + e.getMessage());
    }
  }

  // The added slash keeps adapters with a common prefix apart: "/org/bluez/hci1/" does not match a
  // device under "/org/bluez/hci10/".
  bool UnderAdapter(const std::string& path) const { return path.rfind(adapterPath + "/", 0) == 0; }

  void Added(const std::string& path, const Interfaces& interfaces) {
    auto it = interfaces.find(kDevice);
    if (!onFound || it == interfaces.end() || !UnderAdapter(path)) return;
    Device& device = devices[path];
    if (auto address = Read<std::string>(it->second, "Address")) device.address = *address;
    if (auto name = Read<std::string>(it->second, "Name")) device.name = *name;
    Report(device);
  }

  void Changed(sdbus::Message& message) {
    const std::string path = message.getPath();
    if (!onFound || !UnderAdapter(path)) return;
    std::string interface;
    Properties changed;
    // The signal's arguments are read in their order: the interface name, then the changed values.
    // The list of invalidated properties that follows is not needed.
    message >> interface >> changed;
    if (interface != kDevice) return;
    Device& device = devices[path];
    if (auto address = Read<std::string>(changed, "Address")) device.address = *address;
    if (auto name = Read<std::string>(changed, "Name")) device.name = *name;
    if (device.address.empty() || device.name.empty()) {
      // A device known to BlueZ from before this scan: its address and name come from the object.
      try {
        // These reads wait for BlueZ's answer, so they are made only while a part is missing; once
        // both are stored, later signals use the entry. A device without a name fails here and is
        // tried again at its next signal.
        auto proxy = sdbus::createProxy(*connection, kBluez, path);
        device.address = proxy->getProperty("Address").onInterface(kDevice).get<std::string>();
        device.name = proxy->getProperty("Name").onInterface(kDevice).get<std::string>();
      } catch (const sdbus::Error&) {
        return;
      }
    }
    // Every signal heard again is a sighting, so repeats reach the caller as the air carries them.
    Report(device);
  }

  void Report(const Device& device) {
    if (device.address.empty() || device.name.empty()) return;
    // Called through a copy, since the handler may stop or replace the scan, which would destroy
    // the function while it is running.
    Found found = onFound;
    found(device.address, device.name);
  }
};

BluezRadio::BluezRadio(Options options) : impl_(std::make_shared<Impl>()) { impl_->options = std::move(options); }

BluezRadio::~BluezRadio() = default;

void BluezRadio::Initialize(bool asCentral, bool asPeripheral, Done onInitialized, Failed onError) {
  // A repeated Initialize starts from a closed state. The adapter path is cleared as well, because
  // Open takes an empty path to mean that no adapter was found.
  impl_->Close();
  impl_->adapterPath.clear();
  Result<void> opened = asCentral || asPeripheral ? impl_->Open() : Error("neither central nor peripheral");
  if (opened && asPeripheral && !impl_->canAdvertise) opened = Error(kPeripheralUnavailable);
  if (!opened) {
    // The peripheral check fails with the connection already open and hooked, so the teardown is
    // needed here too.
    impl_->Close();
    PostToMainThread([onError, error = opened.error()] {
      if (onError) onError(error);
    });
    return;
  }
  PostToMainThread([onInitialized] {
    if (onInitialized) onInitialized();
  });
}

void BluezRadio::DeInitialize(Done onDone) {
  // Has to come before Close, as stopping discovery needs the adapter proxy.
  StopScan();
  if (impl_->advertisement && impl_->adapter) {
    try {
      // This call waits for the reply, unlike the one in StopAdvertising, because the connection
      // that would deliver a later reply is closed right after.
      impl_->adapter->callMethod("UnregisterAdvertisement")
          .onInterface(kAdvertisingManager)
          .withArguments(sdbus::ObjectPath(impl_->advertisementPath));
    } catch (const sdbus::Error&) {
      // Gone with the adapter: nothing is left to take back.
    }
  }
  impl_->Close();
  PostToMainThread([onDone] {
    if (onDone) onDone();
  });
}

std::string BluezRadio::DeviceName() {
  if (impl_->adapter) {
    try {
      return impl_->adapter->getProperty("Alias").onInterface(kAdapter).get<std::string>();
    } catch (const sdbus::Error&) {}
  }
  char host[256] = {};
  // One byte less than the buffer is offered, so the zero-filled array stays terminated even if a
  // long host name is cut. If this fails as well, the name is empty.
  return gethostname(host, sizeof host - 1) == 0 ? std::string(host) : std::string();
}

Result<void> BluezRadio::SetPeripheralName(const std::string& name) {
  // Only stored: an advert on the air keeps its old name until StartAdvertising is called again.
  impl_->peripheralName = name;
  return {};
}

Result<void> BluezRadio::RemoveCharacteristics() {
  impl_->characteristics.clear();
  return {};
}

Result<void> BluezRadio::RemoveServices() {
  impl_->serviceUuids.clear();
  return {};
}

Result<void> BluezRadio::CreateCharacteristic(const BleCharacteristic& characteristic) {
  impl_->characteristics.push_back(characteristic);
  return {};
}

Result<void> BluezRadio::CreateService(const std::string& uuid, bool primary) {
  if (!primary) return Error("only primary services are advertised");
  impl_->serviceUuids.push_back(uuid);
  return {};
}

Result<void> BluezRadio::StartAdvertising(const BleAdvertising& options, Done onStarted) {
  Impl& impl = *impl_;
  if (!impl.adapter) return Error("the Bluetooth radio is not initialised");
  if (!impl.canAdvertise) return Error(kPeripheralUnavailable);
  // A new advert replaces the one on the air, as a name changed mid-exchange must reach the peers.
  if (impl.advertisement) impl.Retire();
  // The size is in bytes, not letters, so an accented letter in UTF-8 takes two or more of the 26.
  if (options.includeName && impl.peripheralName.size() > kMaxNameLength)
    return Error("the advertised name is longer than " + std::to_string(kMaxNameLength) + " characters");
  try {
    // A retired advert keeps its object until BlueZ replies, so the new one needs a path of its
    // own: the first ends in "advertisement0", the next in "advertisement1".
    impl.advertisementPath = std::string(kAdvertisementPath) + std::to_string(impl.advertisementCount++);
    auto object = sdbus::createObject(*impl.connection, impl.advertisementPath);
    object->registerMethod("Release").onInterface(kAdvertisement).implementedAs([] {});
    const std::string type = options.connectable ? "peripheral" : "broadcast";
    object->registerProperty("Type").onInterface(kAdvertisement).withGetter([type] { return type; });
    // The 128-bit service id would not fit beside the name in 31 bytes; the name is what peers read.
    const std::string name = options.includeName ? impl.peripheralName : std::string();
    object->registerProperty("LocalName").onInterface(kAdvertisement).withGetter([name] { return name; });
    object->registerProperty("Discoverable").onInterface(kAdvertisement).withGetter([] { return true; });
    if (!options.manufacturerData.empty()) {
      // BlueZ expects 16-bit company ids as keys, hence the narrowing; an id above 65535 would
      // lose its upper bits.
      std::map<uint16_t, sdbus::Variant> data{
          {static_cast<uint16_t>(options.manufacturerId), sdbus::Variant(options.manufacturerData)}};
      object->registerProperty("ManufacturerData").onInterface(kAdvertisement).withGetter([data] { return data; });
    }
    object->finishRegistration();
    impl.advertisement = std::move(object);
    std::weak_ptr<Impl> weak = impl_;
    // Success here means only that the request was sent. A later refusal is logged and drops the
    // object, and onStarted is then not called.
    impl.adapter->callMethodAsync("RegisterAdvertisement")
        .onInterface(kAdvertisingManager)
        .withArguments(sdbus::ObjectPath(impl.advertisementPath), Properties{})
        .uponReplyInvoke([weak, onStarted](const sdbus::Error* error) {
          auto self = weak.lock();
          if (!self) return;
          if (error) {
            Log::Error("BlueZ refused the advertisement: " + error->getMessage());
            self->advertisement.reset();
            return;
          }
          if (onStarted) onStarted();
        });
  } catch (const sdbus::Error& e) {
    impl.advertisement.reset();
    return Error("BlueZ: " + e.getMessage());
  }
  return {};
}

void BluezRadio::StopAdvertising(Done onStopped) {
  Impl& impl = *impl_;
  auto finish = [onStopped] {
    if (onStopped) onStopped();
  };
  // With nothing to stop, the callback is still owed, and it is posted so that it does not run
  // inside this call.
  if (!impl.advertisement || !impl.adapter) {
    PostToMainThread(finish);
    return;
  }
  std::weak_ptr<Impl> weak = impl_;
  try {
    impl.adapter->callMethodAsync("UnregisterAdvertisement")
        .onInterface(kAdvertisingManager)
        .withArguments(sdbus::ObjectPath(impl.advertisementPath))
        .uponReplyInvoke([weak, finish](const sdbus::Error*) {
          // Stopped either way: BlueZ no longer holds an advert it refuses to unregister.
          if (auto self = weak.lock()) self->advertisement.reset();
          finish();
        });
  } catch (const sdbus::Error&) {
    impl.advertisement.reset();
    PostToMainThread(finish);
  }
}

Result<void> BluezRadio::ScanForPeripherals(const BleScan& options, Found onFound) {
  Impl& impl = *impl_;
  if (!impl.adapter) return Error("the Bluetooth radio is not initialised");
  if (impl.onFound) {
    // Already discovering: the new handler takes over.
    if (options.clearKnownPeripherals) impl.devices.clear();
    impl.onFound = std::move(onFound);
    return {};
  }
  try {
    // Without DuplicateData BlueZ may hold back repeated adverts, and the caller would miss
    // devices being heard again.
    Properties filter{{"Transport", sdbus::Variant(std::string("le"))}, {"DuplicateData", sdbus::Variant(true)}};
    if (!options.serviceUuid.empty())
      filter.emplace("UUIDs", sdbus::Variant(std::vector<std::string>{options.serviceUuid}));
    impl.adapter->callMethod("SetDiscoveryFilter").onInterface(kAdapter).withArguments(filter);
    if (options.clearKnownPeripherals) impl.devices.clear();
    // The handler and the match are in place before discovery starts, so the first signals are not
    // lost. If a later step throws, both are undone, and the next call begins afresh.
    impl.onFound = std::move(onFound);
    impl.propertiesMatch = impl.connection->addMatch(
        "type='signal',sender='org.bluez',interface='org.freedesktop.DBus.Properties',member='PropertiesChanged',"
        "arg0='org.bluez.Device1'",
        [weak = std::weak_ptr<Impl>(impl_)](sdbus::Message& message) {
          if (auto self = weak.lock()) self->Changed(message);
        });
    impl.adapter->callMethod("StartDiscovery").onInterface(kAdapter);
  } catch (const sdbus::Error& e) {
    impl.onFound = nullptr;
    impl.propertiesMatch.reset();
    return Error("BlueZ: " + e.getMessage());
  }
  return {};
}

void BluezRadio::StopScan() {
  Impl& impl = *impl_;
  if (!impl.onFound) return;
  // Cleared before the call to BlueZ, so signals still queued from this scan are ignored even if
  // stopping fails.
  impl.onFound = nullptr;
  impl.propertiesMatch.reset();
  try {
    impl.adapter->callMethod("StopDiscovery").onInterface(kAdapter);
  } catch (const sdbus::Error&) {
    // The adapter stopped on its own.
  }
}

BleService& BleService::Current() { return Runtime::Current().Get<BleService>(); }

BleRadio& BleService::Radio() {
  // Created on first use, so a radio given to SetRadio beforehand means the desktop one is never
  // built. Building it opens no connection; that waits for Initialize.
  if (!radio_) radio_ = std::make_shared<BluezRadio>();
  return *radio_;
}

}  // namespace engine
