// The carousel's entries from the catalogue's discs: the visible ones in order, and for one or two of
// them the first two again (A -> A A A, A B -> A B A B), so that there are always three entries to
// wrap around. Also where the carousel starts: the stored disc name's first entry.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/catalogue/disc_info.h"

namespace qylvane {

class DiscEntries {
 public:
  // Empty when no disc is visible: the screen then has nothing to show.
  static std::vector<std::shared_ptr<DiscInfo>> Build(const std::vector<std::shared_ptr<DiscInfo>>& discs);

  struct Start {
    int index = 0;
    // The name to store when the stored one names no entry.
    std::optional<std::string> nameToStore;
  };
  // The first entry named `stored`; entry 0 (and its name to store) when none is. Needs entries.
  static Start StartAt(const std::vector<std::shared_ptr<DiscInfo>>& entries, const std::string& stored);
};

}  // namespace qylvane
