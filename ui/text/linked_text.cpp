/*
 * Keeps one string and copies it into the linked components that still exist, first adopting a
 * lone component's text when its own is blank.
 */
#include "ui/text/linked_text.h"

#include <algorithm>

namespace qylvane {

namespace {
bool Blank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
}
}  // namespace

void LinkedText::SetText(std::string_view value) {
  text.assign(value);
  Push();
}

void LinkedText::UpdateReferences() {
  if (Blank(text)) {
    // With two or more components linked nothing is adopted, and the blank text overwrites them
    // all.
    if (texts.size() == 1 && richTexts.empty() && texts[0]) {
      text = texts[0]->text();
    } else if (texts.empty() && richTexts.size() == 1 && richTexts[0]) {
      text = richTexts[0]->text();
    }
  }
  Push();
}

void LinkedText::Push() {
  for (auto& t : texts)
    if (t) t->SetText(text);
  for (auto& t : richTexts)
    if (t) t->SetText(text);
}

}  // namespace qylvane
