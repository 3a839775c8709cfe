#include "engine/core/runtime.h"

#include <cstdlib>

namespace engine {

namespace {
Runtime* g_current = nullptr;
}

Runtime::Runtime() : previous_(g_current) { g_current = this; }

Runtime::~Runtime() {
  while (!shutdown_.empty()) {
    auto work = std::move(shutdown_.back());
    shutdown_.pop_back();
    work();
  }
  DestroyServices();
  if (g_current == this) g_current = previous_;
}

void Runtime::DestroyServices() {
  // Newest first: a service may use an older one while it shuts down, never a newer one.
  // A service is unlisted before it is destroyed, so nothing finds it half gone.
  while (!order_.empty()) {
    std::unique_ptr<HolderBase> last = std::move(order_.back());
    order_.pop_back();
    services_.erase(last->type);
    cache_.fill({});
    last.reset();
  }
  services_.clear();
  cache_.fill({});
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
