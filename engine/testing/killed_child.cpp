/*
 * Runs the work in a forked child and learns over a pipe how it went before killing that child.
 * The child writes one byte, 'd' if the work returned or 't' if it threw, and then sleeps. The
 * parent blocks on that byte, kills and reaps the child, and only then turns the outcome into a
 * result.
 */
#include "engine/testing/killed_child.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <string>

namespace engine::testing {

namespace {
constexpr char kDone = 'd';
constexpr char kThrew = 't';
}  // namespace

Result<void> RunThenKill(const std::function<void()>& work) {
  int channel[2];
  if (::pipe(channel) != 0) return Error(std::string("pipe: ") + std::strerror(errno));
  pid_t child = ::fork();
  if (child < 0) {
    ::close(channel[0]);
    ::close(channel[1]);
    return Error(std::string("fork: ") + std::strerror(errno));
  }
  if (child == 0) {
    ::close(channel[0]);
    char report = kDone;
    try {
      work();
    } catch (...) {
      report = kThrew;
    }
    while (::write(channel[1], &report, 1) < 0 && errno == EINTR) {}
    // Waits for the kill; never returns into the test framework's code.
    for (;;) ::pause();
  }
  ::close(channel[1]);
  char report = 0;
  ssize_t got;
  // Reads 0 bytes if the child dies without reporting. That end of file arrives only because the
  // parent closed its own write end first.
  while ((got = ::read(channel[0], &report, 1)) < 0 && errno == EINTR) {}
  ::close(channel[0]);
  ::kill(child, SIGKILL);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
  if (got != 1) return Error("the child ended before its work was done");
  if (report == kThrew) return Error("the child's work threw");
  if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) return Error("the child did not end by the kill");
  return Result<void>::Success();
}

}  // namespace engine::testing
