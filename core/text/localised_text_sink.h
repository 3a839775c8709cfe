// A text holder that a localised-text loader on the same object can fill. The UI layer's text
// components (the linked text, the plain UI text, the rich text) take it on through small adapters.
#pragma once

#include <string>

#include "engine/core/behaviour.h"

namespace qylvane {

class LocalisedTextSink : public engine::Behaviour {
 public:
  // Holders are tried in this order (lower first): a linked text, then a plain text, then a rich text.
  enum class Kind { LinkedText = 0, Text = 1, RichText = 2 };

  virtual Kind TextKind() const = 0;
  virtual void SetText(const std::string& text) = 0;
};

}  // namespace qylvane
