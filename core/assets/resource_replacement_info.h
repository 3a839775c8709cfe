// A catalogue entry that redirects asset keys to other keys when the platform SDK requires a feature
// (for example, region-specific art). The asset store applies the list the catalogue hands it.
#pragma once

#include <string>
#include <vector>

namespace qylvane {

struct ResourceReplacementPair {
  std::string oldKey;
  std::string newKey;
};

struct ResourceReplacementInfo {
  std::string withFeature;
  std::vector<ResourceReplacementPair> pairs;
};

}  // namespace qylvane
