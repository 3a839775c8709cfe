// The qylvane executable. Until the front end exists, it plays a level: the default command plays the
// first demo level with auto play (--headless, --frames N, --screenshot FILE.png of the last frame);
// `qylvane play ...` starts any level directly (see the usage text).
#include <cstdio>
#include <string>

#include "app/play_options.h"
#include "app/play_session.h"

int main(int argc, char** argv) {
  auto parsed = qylvane::app::ParseCommandLine(argc - 1, argv + 1);
  if (!parsed) {
    std::fprintf(stderr, "qylvane: %s\n%s", parsed.error().c_str(), qylvane::app::kUsage);
    return 2;
  }
  return qylvane::app::RunPlay(*parsed);
}
