// A code-atom message taken apart: the text split at every '.', empty parts kept ("a..b" has three
// parts, "" has one), so an atom matches its head and later parts exactly and case-sensitively.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace qylvane {

class AtomMessage {
 public:
  explicit AtomMessage(std::string_view message);

  std::string_view head() const { return parts_.front(); }
  // Whether the message has part `i`; `Part` gives the empty text past the end.
  bool Has(std::size_t i) const { return i < parts_.size(); }
  std::string_view Part(std::size_t i) const { return Has(i) ? parts_[i] : std::string_view(); }
  std::size_t size() const { return parts_.size(); }

 private:
  std::vector<std::string_view> parts_;
};

}  // namespace qylvane
