// Puts the locale text of its key into the first text holder of its object (a linked text, else a
// plain text, else a rich text) when it starts, then removes itself.
#pragma once

#include <string>

#include "engine/core/behaviour.h"

namespace qylvane {

class MultiLanguageTextLoader : public engine::Behaviour {
 public:
  MultiLanguageTextLoader() = default;
  explicit MultiLanguageTextLoader(std::string localeKey) : key(std::move(localeKey)) {}

  std::string key;

 protected:
  void Start() override;
};

}  // namespace qylvane
