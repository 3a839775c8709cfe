/*
 * Answers whether a hook is set, logging a warning only the first time an unset name comes up.
 */
#include "online/request/request_layer_services.h"

#include "engine/core/log.h"

namespace qylvane {

bool RequestLayerServices::Check(bool set, std::string_view name) {
  if (set) return true;
  if (reported_.insert(std::string(name)).second) {
    engine::Log::Warning("Request layer: no " + std::string(name) + " service");
  }
  return false;
}

}  // namespace qylvane
