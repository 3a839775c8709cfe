// Opens web links in the system's browser (a runtime service): only http and https addresses, handed to
// "xdg-open" as one argument, never through a shell, so a link cannot run anything else. The launcher
// is the desktop's own unless a test installs a scripted one.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/result.h"
#include "online/sdk/process_launcher.h"

namespace qylvane {

class SystemBrowser {
 public:
  static constexpr const char* kOpener = "xdg-open";

  static SystemBrowser& Current();

  // Refused (with the reason) for any other scheme, an address without a host, or one with white
  // space or control characters.
  engine::Result<void> Open(std::string_view url);
  // Whether Open would hand the address on.
  static engine::Result<void> CheckUrl(std::string_view url);

  void SetLauncher(std::shared_ptr<ProcessLauncher> launcher) { launcher_ = std::move(launcher); }

 private:
  std::shared_ptr<ProcessLauncher> launcher_;
};

}  // namespace qylvane
