// The desktop's process launcher: posix_spawnp with the argument vector as given. Finished children
// are reaped on later launches and when the launcher goes, so none is left a zombie for long.
#pragma once

#include <sys/types.h>

#include <vector>

#include "online/sdk/process_launcher.h"

namespace qylvane {

class PosixProcessLauncher : public ProcessLauncher {
 public:
  PosixProcessLauncher() = default;
  ~PosixProcessLauncher() override;
  PosixProcessLauncher(const PosixProcessLauncher&) = delete;
  PosixProcessLauncher& operator=(const PosixProcessLauncher&) = delete;

  engine::Result<void> Launch(const std::vector<std::string>& argv) override;

 private:
  void Reap();

  std::vector<pid_t> children_;
};

}  // namespace qylvane
