/*
 * Cuts the message into views of the caller's text, which must therefore outlive the AtomMessage;
 * a trailing dot yields a last empty part.
 */
#include "ui/atoms/atom_message.h"

namespace qylvane {

AtomMessage::AtomMessage(std::string_view message) {
  std::size_t start = 0;
  for (;;) {
    const std::size_t dot = message.find('.', start);
    if (dot == std::string_view::npos) {
      parts_.push_back(message.substr(start));
      break;
    }
    parts_.push_back(message.substr(start, dot - start));
    start = dot + 1;
  }
}

}  // namespace qylvane
