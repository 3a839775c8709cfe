// A text cut at every separator into the parts between them, empty parts kept: "a,,b" gives "a", "",
// "b" and the empty text gives one empty part. The parts view the text, which must outlive them.
#pragma once

#include <string_view>
#include <vector>

namespace engine {

inline std::vector<std::string_view> SplitText(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    const size_t at = text.find(separator, start);
    parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

}  // namespace engine
