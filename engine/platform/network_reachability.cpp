/*
 * Answers through a replaceable source and, for the desktop, scans the machine's network
 * interfaces. Reachable here means that a usable interface exists; no host is contacted.
 */
#include "engine/platform/network_reachability.h"

#include <ifaddrs.h>
#include <net/if.h>

#include "engine/core/runtime.h"

namespace engine {

const char* ToString(NetworkReachability reachability) {
  switch (reachability) {
    case NetworkReachability::NotReachable: return "NotReachable";
    case NetworkReachability::ReachableViaCarrierDataNetwork: return "ReachableViaCarrierDataNetwork";
    case NetworkReachability::ReachableViaLocalAreaNetwork: return "ReachableViaLocalAreaNetwork";
  }
  // Reached only by a value outside the enumerators.
  return "NotReachable";
}

NetworkReachabilityService& NetworkReachabilityService::Current() {
  return Runtime::Current().Get<NetworkReachabilityService>();
}

NetworkReachability NetworkReachabilityService::Reachability() {
  // Made on first use, so a source set earlier is kept; setting null brings this one back.
  if (!source_) source_ = std::make_shared<DesktopReachability>();
  return source_->Reachability();
}

NetworkReachability DesktopReachability::Reachability() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
  bool up = false;
  for (const ifaddrs* a = list; a && !up; a = a->ifa_next) {
    // An interface may be listed without an address; such entries do not count.
    if (!a->ifa_addr) continue;
    const unsigned flags = a->ifa_flags;
    up = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
  }
  // The list must be freed here, so the loop ends through its condition and does not return early.
  freeifaddrs(list);
  return up ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

}  // namespace engine
