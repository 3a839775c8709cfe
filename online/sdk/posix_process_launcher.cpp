/*
 * Starts programs without waiting for them and keeps their process ids, which later launches and
 * the destructor poll.
 */
#include "online/sdk/posix_process_launcher.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstring>

extern char** environ;

namespace qylvane {

PosixProcessLauncher::~PosixProcessLauncher() { Reap(); }

engine::Result<void> PosixProcessLauncher::Launch(const std::vector<std::string>& argv) {
  Reap();
  if (argv.empty() || argv[0].empty()) return engine::Error("no program to start");
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  // posix_spawnp finds the end of the vector by this null, hence the extra slot reserved.
  args.push_back(nullptr);
  pid_t pid = 0;
  const int error = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
  if (error != 0) return engine::Error("cannot start " + argv[0] + ": " + std::strerror(error));
  children_.push_back(pid);
  return {};
}

void PosixProcessLauncher::Reap() {
  std::erase_if(children_, [](pid_t pid) {
    int status = 0;
    // With WNOHANG a child still running gives 0 and stays listed; its pid or -1 drops the entry.
    return waitpid(pid, &status, WNOHANG) != 0;
  });
}

}  // namespace qylvane
