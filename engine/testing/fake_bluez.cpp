/*
 * Plays the BlueZ service on a private D-Bus daemon, so that Bluetooth code can advertise and
 * discover without hardware. Start launches the daemon, claims the name org.bluez and exports one
 * object per adapter, then hands the connection to a thread. That thread answers calls and
 * regularly carries each registered advert to the other adapters that are discovering. A mutex
 * guards the discovery, refusal and advert state, which the test's own calls read or change from
 * outside the thread.
 */
#include "engine/testing/fake_bluez.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sdbus-c++/sdbus-c++.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>

#include "engine/bluetooth/ble_radio.h"

extern char** environ;

namespace engine::testing {
namespace {

constexpr const char* kAdapterInterface = "org.bluez.Adapter1";
constexpr const char* kManagerInterface = "org.bluez.LEAdvertisingManager1";
constexpr const char* kDeviceInterface = "org.bluez.Device1";
constexpr auto kRepeat = std::chrono::milliseconds(40);

using Properties = std::map<std::string, sdbus::Variant>;

// D-Bus paths allow no colons, so under /org/bluez/hci0 the address AA:BB:CC:DD:EE:FF becomes
// /org/bluez/hci0/dev_AA_BB_CC_DD_EE_FF.
std::string DevicePath(const std::string& adapterPath, const std::string& address) {
  std::string path = adapterPath + "/dev_";
  for (char c : address) path += c == ':' ? '_' : c;
  return path;
}

}  // namespace

// Owns the daemon, the bus connection, the exported objects and the thread that serves them.
struct FakeBluez::Impl {
  struct Device {
    std::unique_ptr<sdbus::IObject> object;
    std::string address;
    std::string name;
    int16_t rssi = -60;
  };
  struct AdapterState {
    Adapter spec;
    std::string path;
    std::unique_ptr<sdbus::IObject> object;
    bool discovering = false;
    bool refuse = false;
    // The registered advert: its owner's object and the name it carries.
    std::string advertOwner, advertPath, advertName;
    std::map<std::string, Device> devices;  // by device path
  };

  // -1 while no daemon runs. The destructor signals positive ids only, as kill with -1 would
  // address every process it may signal.
  pid_t daemon = -1;
  std::string address;
  std::unique_ptr<sdbus::IConnection> connection;
  std::unique_ptr<sdbus::IObject> root;
  // Held by pointer, so that the AdapterState addresses captured by the bus handlers stay valid
  // while the vector grows.
  std::vector<std::unique_ptr<AdapterState>> adapters;
  mutable std::mutex mutex;
  // Proxies of adverts whose properties are being read; kept until the fake stops.
  std::vector<std::shared_ptr<sdbus::IProxy>> pendingReads;
  std::atomic<bool> stop{false};
  std::thread thread;

  // The order matters: the thread uses the connection and the objects, so it is joined first.
  // Objects and proxies go before their connection, and the daemon ends last.
  ~Impl() {
    stop = true;
    if (thread.joinable()) thread.join();
    for (auto& a : adapters) {
      a->devices.clear();
      a->object.reset();
    }
    pendingReads.clear();
    root.reset();
    connection.reset();
    if (daemon > 0) {
      kill(daemon, SIGTERM);
      // Reaps the child, so that no zombie process is left behind.
      waitpid(daemon, nullptr, 0);
    }
  }

  // Starts dbus-daemon with the write end of a pipe as the place to print its address, then reads
  // that address back. The daemon picks its own socket, so separate fakes do not collide.
  Result<void> StartDaemon() {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return Error("pipe failed");
    const std::string fd = std::to_string(pipeFds[1]);
    const std::string printAddress = "--print-address=" + fd;
    std::vector<std::string> args = {"dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=unix:dir=/tmp",
                                     printAddress};
    // These pointers refer into the strings of args, which must not change until the spawn. The
    // list has to end with a null pointer.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    // Its complaints about the sandbox's limits are not the tests' business.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawnp(&daemon, "dbus-daemon", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's copy of the write end closed, a daemon that exits early gives end of file
    // below instead of a full wait.
    close(pipeFds[1]);
    if (spawned != 0) {
      close(pipeFds[0]);
      // A failed spawn leaves the process id unspecified; resetting it keeps the destructor from
      // signalling a stranger.
      daemon = -1;
      return Error("dbus-daemon could not be started (is the dbus package installed?)");
    }
    // Read one byte at a time up to the newline, waiting at most 5 seconds for each byte.
    std::string line;
    char c;
    pollfd p{pipeFds[0], POLLIN, 0};
    while (poll(&p, 1, 5000) > 0 && read(pipeFds[0], &c, 1) == 1 && c != '\n') line += c;
    close(pipeFds[0]);
    // The daemon may be running even so; the destructor of Impl stops it when Start gives up.
    if (line.empty()) return Error("dbus-daemon printed no address");
    address = line;
    return {};
  }

  AdapterState* Find(const std::string& name) const {
    for (const auto& a : adapters)
      if (a->spec.name == name) return a.get();
    return nullptr;
  }

  // Exports one adapter. The handlers run on the bus thread once it has started, and lock the
  // mutex for state that the test can also reach. The spec is read without it, because nothing
  // writes it after setup.
  void Serve(AdapterState& a) {
    a.path = "/org/bluez/" + a.spec.name;
    a.object = sdbus::createObject(*connection, a.path);
    auto& object = *a.object;
    AdapterState* state = &a;
    object.registerProperty("Address").onInterface(kAdapterInterface).withGetter([state] {
      return state->spec.address;
    });
    object.registerProperty("Alias").onInterface(kAdapterInterface).withGetter([state] { return state->spec.alias; });
    object.registerProperty("Powered").onInterface(kAdapterInterface).withGetter([state] {
      return state->spec.powered;
    });
    object.registerProperty("Discovering").onInterface(kAdapterInterface).withGetter([this, state] {
      std::lock_guard lock(mutex);
      return state->discovering;
    });
    object.registerMethod("SetDiscoveryFilter").onInterface(kAdapterInterface).implementedAs([](const Properties&) {});
    object.registerMethod("StartDiscovery").onInterface(kAdapterInterface).implementedAs([this, state] {
      std::lock_guard lock(mutex);
      state->discovering = true;
    });
    object.registerMethod("StopDiscovery").onInterface(kAdapterInterface).implementedAs([this, state] {
      std::lock_guard lock(mutex);
      if (!state->discovering) throw sdbus::Error("org.bluez.Error.Failed", "No discovery started");
      state->discovering = false;
    });
    // An adapter that cannot advertise lacks the advertising manager interface altogether, so a
    // caller finds no such methods on it.
    if (a.spec.canAdvertise) {
      // Takes the result object instead of returning, so that the reply can wait until the
      // advert's properties have been read.
      object.registerMethod("RegisterAdvertisement")
          .onInterface(kManagerInterface)
          .implementedAs([this, state](sdbus::Result<>&& result, sdbus::ObjectPath path, Properties) {
            Register(*state, std::move(result), path);
          });
      object.registerMethod("UnregisterAdvertisement")
          .onInterface(kManagerInterface)
          .implementedAs([this, state](const sdbus::ObjectPath& path) {
            std::lock_guard lock(mutex);
            // With no advert registered the stored path is empty, which no valid object path
            // equals, so the caller gets the error.
            if (state->advertPath != std::string(path))
              throw sdbus::Error("org.bluez.Error.DoesNotExist", "No such advertisement");
            state->advertOwner.clear();
            state->advertPath.clear();
            state->advertName.clear();
          });
    }
    object.finishRegistration();
  }

  // As BlueZ does, the advert's properties are read from its owner, without stopping the bus: the owner
  // may itself be waiting on another call of ours meanwhile.
  void Register(AdapterState& a, sdbus::Result<>&& result, const sdbus::ObjectPath& path) {
    // The sender is known only while this call is being processed, so it is copied before anything
    // asynchronous starts.
    const std::string sender = a.object->getCurrentlyProcessedMessage()->getSender();
    {
      std::lock_guard lock(mutex);
      if (a.refuse)
        return result.returnError(sdbus::Error("org.bluez.Error.Failed", "Failed to register advertisement"));
      if (!a.advertPath.empty())
        return result.returnError(sdbus::Error("org.bluez.Error.AlreadyExists", "Already Exists"));
    }
    auto proxy = std::shared_ptr<sdbus::IProxy>(sdbus::createProxy(*connection, sender, path));
    pendingReads.push_back(proxy);
    AdapterState* state = &a;
    // The result can only be moved, but the reply callback must be copyable, so it is shared.
    auto held = std::make_shared<sdbus::Result<>>(std::move(result));
    proxy->callMethodAsync("GetAll")
        .onInterface("org.freedesktop.DBus.Properties")
        .withTimeout(std::chrono::seconds(5))
        .withArguments(std::string("org.bluez.LEAdvertisement1"))
        .uponReplyInvoke([this, state, held, sender, owner = std::string(path)](
                             const sdbus::Error* error, const std::map<std::string, sdbus::Variant>& properties) {
          // An owner that answers with an error, or not within 5 seconds, has its registration
          // refused.
          if (error) return held->returnError(sdbus::Error("org.bluez.Error.Failed", error->getMessage()));
          if (!properties.count("Type"))
            return held->returnError(sdbus::Error("org.bluez.Error.InvalidArguments", "No advertisement type"));
          std::string name;
          if (auto it = properties.find("LocalName"); it != properties.end()) name = it->second.get<std::string>();
          if (name.size() > BleRadio::kMaxNameLength)
            return held->returnError(sdbus::Error("org.bluez.Error.InvalidLength", "Advertising data too long"));
          {
            // The advert counts as registered from here on: Propagate and AdvertisedNames go by a
            // path that is not empty.
            std::lock_guard lock(mutex);
            state->advertOwner = sender;
            state->advertPath = owner;
            state->advertName = name;
          }
          held->returnResults();
        });
  }

  // One pass of the air: each discovering adapter hears every other adapter's advert.
  void Propagate() {
    std::lock_guard lock(mutex);
    for (auto& listener : adapters) {
      if (!listener->discovering) continue;
      for (auto& speaker : adapters) {
        // An adapter does not hear itself. When an advert ends, devices already found stay
        // exported but get no more signals.
        if (speaker == listener || speaker->advertPath.empty()) continue;
        const std::string path = DevicePath(listener->path, speaker->spec.address);
        auto it = listener->devices.find(path);
        if (it == listener->devices.end()) {
          Device& d = listener->devices[path];
          d.address = speaker->spec.address;
          d.name = speaker->advertName;
          d.object = sdbus::createObject(*connection, path);
          // Map entries do not move, so the getters can keep this pointer. They take no lock,
          // because emitting the signals below reads the properties on this thread while Propagate
          // holds the mutex.
          Device* device = &d;
          d.object->registerProperty("Address").onInterface(kDeviceInterface).withGetter([device] {
            return device->address;
          });
          d.object->registerProperty("Name").onInterface(kDeviceInterface).withGetter([device] {
            return device->name;
          });
          d.object->registerProperty("RSSI").onInterface(kDeviceInterface).withGetter([device] {
            return device->rssi;
          });
          d.object->finishRegistration();
          // The first hearing is announced as a new object; later passes only report changed
          // properties.
          d.object->emitInterfacesAddedSignal({kDeviceInterface});
          continue;
        }
        Device& d = it->second;
        std::vector<std::string> changed = {"RSSI"};
        // Alternates between -60 and -61, so that every repeated advert carries a real change.
        d.rssi = static_cast<int16_t>(d.rssi == -60 ? -61 : -60);
        if (d.name != speaker->advertName) {
          d.name = speaker->advertName;
          changed.push_back("Name");
        }
        d.object->emitPropertiesChangedSignal(kDeviceInterface, changed);
      }
    }
  }

  // The bus thread's loop: answer all waiting requests, make a pass of the air if one is due, then
  // sleep until the bus has data.
  void Run() {
    auto next = std::chrono::steady_clock::now();
    while (!stop) {
      try {
        while (connection->processPendingRequest()) {}
        if (std::chrono::steady_clock::now() >= next) {
          Propagate();
          // Counted from the end of the pass, so a slow pass is not followed by a burst of late
          // ones.
          next = std::chrono::steady_clock::now() + kRepeat;
        }
      } catch (const sdbus::Error&) {
        // A peer that went away mid-call: the air goes on.
      }
      auto data = connection->getEventLoopPollData();
      pollfd p{data.fd, static_cast<short>(data.events), 0};
      // Waits 10 ms at most, so that stop and the next pass are noticed on a quiet bus.
      poll(&p, 1, 10);
    }
  }
};

// Any failure returns an error, and destroying the half-built fake undoes what had been set up.
Result<std::unique_ptr<FakeBluez>> FakeBluez::Start(const std::vector<Adapter>& adapters) {
  std::unique_ptr<FakeBluez> fake(new FakeBluez());
  fake->impl_ = std::make_unique<Impl>();
  Impl& impl = *fake->impl_;
  if (auto started = impl.StartDaemon(); !started) return Error(started.error());
  try {
    impl.connection = sdbus::createSessionBusConnectionWithAddress(impl.address);
    impl.connection->requestName("org.bluez");
    impl.root = sdbus::createObject(*impl.connection, "/");
    // An object manager at the root covers all paths below it, which the InterfacesAdded signals
    // of the devices depend on.
    impl.root->addObjectManager();
    impl.root->finishRegistration();
    for (const Adapter& spec : adapters) {
      auto state = std::make_unique<Impl::AdapterState>();
      state->spec = spec;
      impl.adapters.push_back(std::move(state));
      impl.Serve(*impl.adapters.back());
    }
  } catch (const sdbus::Error& e) {
    return Error("the fake BlueZ could not start: " + e.getMessage());
  }
  // Started last, so the setup above needs no lock. Impl lives on the heap, so the reference holds
  // when the fake is handed to the caller.
  impl.thread = std::thread([&impl] { impl.Run(); });
  return fake;
}

FakeBluez::~FakeBluez() = default;

const std::string& FakeBluez::busAddress() const { return impl_->address; }

void FakeBluez::RefuseAdvertising(const std::string& adapter, bool refuse) {
  std::lock_guard lock(impl_->mutex);
  // Affects later registrations only; an advert already registered stays on the air. An unknown
  // adapter is ignored.
  if (auto* a = impl_->Find(adapter)) a->refuse = refuse;
}

std::vector<std::string> FakeBluez::AdvertisedNames(const std::string& adapter) const {
  std::lock_guard lock(impl_->mutex);
  auto* a = impl_->Find(adapter);
  // Empty for an unknown adapter or one without an advert. An advert that gave no LocalName yields
  // one empty string.
  if (!a || a->advertPath.empty()) return {};
  return {a->advertName};
}

bool FakeBluez::Discovering(const std::string& adapter) const {
  std::lock_guard lock(impl_->mutex);
  auto* a = impl_->Find(adapter);
  return a && a->discovering;
}

}  // namespace engine::testing
