/*
 * Shortens a text to at most limit bytes plus "...", moving the cut back off UTF-8 continuation
 * bytes.
 */
#include "online/request/log_excerpt.h"

namespace qylvane {

std::string LogExcerpt(std::string_view text, size_t limit) {
  if (text.size() <= limit) return std::string(text);
  size_t cut = limit;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return std::string(text.substr(0, cut)) + "...";
}

}  // namespace qylvane
