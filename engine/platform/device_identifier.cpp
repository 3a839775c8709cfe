/*
 * Takes the device's identifier from the first source that answers. Get tries the machine id, then
 * the stored value, and only then makes a random one and stores it for later calls.
 */
#include "engine/platform/device_identifier.h"

#include <fstream>

#include "engine/core/runtime.h"
#include "engine/crypto/md5.h"
#include "engine/crypto/secure_random.h"
#include "engine/platform/preferences.h"

namespace engine {

namespace {

constexpr std::string_view kStoredKey = "engine.deviceIdentifier";

// An unreadable or empty first file falls through to the second; an empty result sends Get to the
// preferences.
std::string ReadMachineId() {
  for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
    std::ifstream in(path);
    std::string id;
    if (in && std::getline(in, id) && !id.empty()) return id;
  }
  return {};
}

}  // namespace

std::string DeviceIdentifier::Get() {
  std::string machine = ReadMachineId();
  if (!machine.empty()) return Md5::HexDigest(AsBytes("qylvane-device:" + machine));
  Preferences& preferences = Runtime::Current().Get<Preferences>();
  if (preferences.Has(kStoredKey)) return preferences.Get(kStoredKey);
  std::string made = Md5::HexDigest(SecureRandom::Generate(16));
  preferences.Set(kStoredKey, made);
  return made;
}

}  // namespace engine
