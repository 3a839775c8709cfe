// The qylvane executable.
#include "engine/core/runtime.h"

int main(int argc, char** argv) {
  engine::Runtime runtime;
  engine::Log::Info("qylvane starting");
  return 0;
}
