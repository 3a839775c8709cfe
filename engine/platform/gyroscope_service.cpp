/*
 * Looks up the gyroscope service in the current runtime.
 */
#include "engine/platform/gyroscope_service.h"

#include "engine/core/runtime.h"

namespace engine {

GyroscopeService& GyroscopeService::Current() { return Runtime::Current().Get<GyroscopeService>(); }

}  // namespace engine
