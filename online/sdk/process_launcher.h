// Starts a program with an argument vector, never through a shell, and does not wait for it: how the
// desktop reaches the system's own tools (the browser opener). Tests install a scripted launcher.
#pragma once

#include <string>
#include <vector>

#include "engine/core/result.h"

namespace qylvane {

class ProcessLauncher {
 public:
  virtual ~ProcessLauncher() = default;
  // argv[0] is looked up on PATH. Fails when the program could not be started.
  virtual engine::Result<void> Launch(const std::vector<std::string>& argv) = 0;
};

}  // namespace qylvane
