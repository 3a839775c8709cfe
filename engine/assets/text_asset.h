// A text asset (a chart, a table): the file's bytes as they are, with the key it was loaded under.
#pragma once

#include <string>

namespace engine {

struct TextAsset {
  std::string name;
  std::string bytes;
};

}  // namespace engine
