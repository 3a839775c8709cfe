/*
 * Filters a transfer code as it is typed and tells when it is complete, counting code points, not
 * bytes.
 */
#include "ui/popups/transfer_code_rule.h"

#include "engine/ui/utf8.h"

namespace qylvane {

char32_t TransferCodeRule::Validate(const std::string& text, int, char32_t typed) {
  if (engine::Utf8::CountCodePoints(text) >= kLength) return 0;
  // Raised before the tests, so "b" goes in as "B" while "i" becomes "I" and is refused.
  if (typed >= U'a' && typed <= U'z') typed = typed - U'a' + U'A';
  const bool digit = typed >= U'2' && typed <= U'9';
  const bool letter = typed >= U'A' && typed <= U'Z' && typed != U'I' && typed != U'O';
  return digit || letter ? typed : 0;
}

bool TransferCodeRule::IsComplete(const std::string& text) {
  return engine::Utf8::CountCodePoints(text) == static_cast<std::size_t>(kLength);
}

}  // namespace qylvane
