// The characters a data-transfer code is typed with: at most six of the digits 2 to 9 and the capital
// letters without I and O (lower case is raised as it is typed), so that no two characters look alike.
#pragma once

#include <string>

namespace qylvane {

class TransferCodeRule {
 public:
  static constexpr int kLength = 6;

  // An input field's validator: the character to insert, or 0 to refuse it.
  static char32_t Validate(const std::string& text, int position, char32_t typed);
  // Whether the confirm button may be pressed: exactly six characters.
  static bool IsComplete(const std::string& text);
};

}  // namespace qylvane
