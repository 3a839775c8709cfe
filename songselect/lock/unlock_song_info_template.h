// The locked-song panel's layout under the song selection's panel holder.
#pragma once

#include "ui/kit/node.h"

namespace qylvane {

class UnlockSongInfoControl;

struct UnlockSongInfoTemplate {
  static constexpr const char* kCoinroll = "se.purchase.coinroll.ogg";
  static constexpr const char* kFail = "se.purchase.fail.wav";
  static constexpr const char* kSuccess = "se.purchase.success.ogg";
  // The panel (with its backdrop over `holder`), answered with its control.
  static UnlockSongInfoControl& Build(const kit::Node& holder, const kit::Rect& place);
};

}  // namespace qylvane
