/*
 * Sets the answer before handing the source to the service, so the first question already gets the
 * scripted one.
 */
#include "engine/testing/scripted_reachability.h"

namespace engine::testing {

std::shared_ptr<ScriptedReachability> ScriptedReachability::Install(NetworkReachability answer) {
  auto source = std::make_shared<ScriptedReachability>();
  source->Set(answer);
  NetworkReachabilityService::Current().SetSource(source);
  return source;
}

}  // namespace engine::testing
