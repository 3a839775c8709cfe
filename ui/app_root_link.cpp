#include "ui/app_root_link.h"

#include "engine/core/runtime.h"
#include "engine/core/time.h"

namespace qylvane {

AppRootLink& AppRootLink::Current() { return engine::Runtime::Current().Get<AppRootLink>(); }

double AppRootLink::DeltaTime() const {
  return deltaTime_ ? deltaTime_() : engine::Time::Current().deltaTime();
}

}  // namespace qylvane
