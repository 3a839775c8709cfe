// Linked into every test program: tests run headless whatever the caller's environment, unless the
// caller chose a driver explicitly.
#include <cstdlib>

namespace {

struct TestEnvironment {
  TestEnvironment() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
  }
} const testEnvironment;

}  // namespace
