// How the device reaches the network now: not at all, over a carrier's data network (metered, so a
// large download asks first), or over a local network (Wi-Fi or wired). A runtime service answers it
// from its source: on the desktop the machine's own interfaces, in tests a script.
#pragma once

#include <memory>

namespace engine {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

// "NotReachable", "ReachableViaCarrierDataNetwork", "ReachableViaLocalAreaNetwork".
const char* ToString(NetworkReachability reachability);

class ReachabilitySource {
 public:
  virtual ~ReachabilitySource() = default;
  virtual NetworkReachability Reachability() = 0;
};

class NetworkReachabilityService {
 public:
  static NetworkReachabilityService& Current();

  // Asked anew on every call: the network may come and go while the game runs.
  NetworkReachability Reachability();
  // Replaces the source (the desktop's until then).
  void SetSource(std::shared_ptr<ReachabilitySource> source) { source_ = std::move(source); }

 private:
  std::shared_ptr<ReachabilitySource> source_;
};

// The desktop's answer: a machine is never on a carrier's data network; it reaches the network over
// a local one while any interface other than loopback is up and running with an address.
class DesktopReachability : public ReachabilitySource {
 public:
  NetworkReachability Reachability() override;
};

}  // namespace engine
