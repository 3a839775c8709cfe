// The device's unique identifier as the game reports it to its servers: derived from the system's
// machine id with an app-specific digest, so the raw id never leaves the machine; a machine without
// one gets a random identifier kept in the preferences.
#pragma once

#include <string>

namespace engine {

class DeviceIdentifier {
 public:
  // 32 lower-case hex digits, the same on every call on this machine.
  static std::string Get();
};

}  // namespace engine
