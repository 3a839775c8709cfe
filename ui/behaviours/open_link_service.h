// A button's way to open a content link in the system browser. Only https addresses are opened;
// anything else is refused with an error in the log.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/result.h"

namespace qylvane::behaviours {

class OpenLinkService : public engine::Behaviour {
 public:
  std::string link;

  void OpenLink();

  // Whether OpenLink would hand the address on: "https://" (any case) and a host.
  static engine::Result<void> CheckLink(std::string_view link);
};

}  // namespace qylvane::behaviours
