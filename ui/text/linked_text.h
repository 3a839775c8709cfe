// One text pushed to several text components at once (a label and its shadow copy, say): the
// localisation components write here and every linked component shows the same string.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"

namespace qylvane {

class LinkedText : public engine::Behaviour {
 public:
  // Scene data.
  std::string text;
  std::vector<engine::Ref<engine::Text>> texts;      // plain texts
  std::vector<engine::Ref<engine::Text>> richTexts;  // texts that show rich-text tags

  const std::string& Text() const { return text; }
  void SetText(std::string_view value);
  // With no text of its own yet, takes the text of the only linked component; then pushes to all.
  void UpdateReferences();

 private:
  void Push();
};

}  // namespace qylvane
