// Grants by global item id ("kind.rest"): applies one to the local copy of the user record at once
// (owned tracks, cards, achievements, balances, purchase counts, owned items, new-item marks) and
// says what the items-received popup shows for it. Also says which mail attachments can be shown.
// Stateless: every operation reads the current user and the catalogue.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "online/items/attachment_info.h"
#include "online/items/visible_item_info.h"

namespace qylvane {

class GlobalItemIdControl {
 public:
  // None when there is no user or the grant shows nothing.
  static std::optional<VisibleItemInfo> AddItem(const std::string& itemId, int32_t count);
  static std::optional<VisibleItemInfo> AddItem(const AttachmentInfo& attachment);
  // Every grant in order; the shown ones in the same order.
  static std::vector<VisibleItemInfo> AddItems(const std::vector<AttachmentInfo>& attachments);
  static bool CheckIfVisible(const std::string& itemId);

  // The text before the first "." (the whole id when it has none), and the rest after it.
  static std::string Kind(const std::string& itemId);
  static std::string Rest(const std::string& itemId);
};

}  // namespace qylvane
