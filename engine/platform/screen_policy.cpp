/*
 * Looks up the screen policy service in the current runtime.
 */
#include "engine/platform/screen_policy.h"

#include "engine/core/runtime.h"

namespace engine {

ScreenPolicy& ScreenPolicy::Current() { return Runtime::Current().Get<ScreenPolicy>(); }

}  // namespace engine
