// The events the start scene reports to a platform SDK that tracks them (downloads of game resources
// and the forced-update jump).
#pragma once

#include <cstdint>

namespace qylvane {

enum class TrackingEventType : int32_t {
  HotPatchStart = 0,
  HotPatchOver = 1,
  ForceUpdateJump = 2,
  CarrierDataNetworkHotPatchPopup = 3,
  CarrierDataNetworkHotPatchContinue = 4,
};

}  // namespace qylvane
