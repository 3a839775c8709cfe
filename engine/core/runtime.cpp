#include "engine/core/runtime.h"

#include <cstdlib>

namespace engine {

namespace {
Runtime* g_current = nullptr;
}

Runtime::Runtime() : previous_(g_current) { g_current = this; }

Runtime::~Runtime() {
  DestroyServices();
  if (g_current == this) g_current = previous_;
}

void Runtime::DestroyServices() {
  // Newest first: a service may use an older one while it shuts down, never a newer one.
  while (!order_.empty()) {
    order_.pop_back();
  }
  services_.clear();
}

Runtime& Runtime::Current() {
  if (!g_current) {
    StderrLogSink().Write({LogLevel::Error, "No engine runtime exists"});
    std::abort();
  }
  return *g_current;
}

Runtime* Runtime::CurrentOrNull() { return g_current; }

}  // namespace engine
