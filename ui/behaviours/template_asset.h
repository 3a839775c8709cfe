// Content that copies into the scene: an asset naming a template registered with the engine
// (`engine::Templates`), loaded by asset key like any other content and instantiated where needed.
#pragma once

#include <string>

namespace qylvane::behaviours {

struct TemplateAsset {
  std::string templateKey;
};

}  // namespace qylvane::behaviours
