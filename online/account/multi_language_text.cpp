/*
 * Replaces a label's text with its translation, using the text it holds at start as the key.
 */
#include "online/account/multi_language_text.h"

#include "engine/core/log.h"
#include "online/account/multi_language.h"

namespace qylvane::account {

void MultiLanguageText::Start() {
  engine::Text* label = text.Get();
  if (!label || label->text().empty()) return;
  const std::string translated = MultiLanguage::Translate(label->text());
  // A blank table column gives an empty translation; the label then keeps its key.
  if (translated.empty()) {
    engine::Log::Error("MultiLanguageText text is empty");
    return;
  }
  label->SetText(translated);
}

}  // namespace qylvane::account
