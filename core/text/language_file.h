// The built-in locale tables of one language, as a start-up scene lists them for the initializer.
#pragma once

#include <string>
#include <vector>

namespace qylvane {

struct LanguageFile {
  struct TextFile {
    std::string name;  // also names the downloadable replacement: "local." + name
    std::string text;
  };

  std::string langId;               // "zh-Hans", "zh-Hant", "ja" or "en"
  bool isRollbackLanguage = false;  // loaded beneath the current language
  std::vector<TextFile> files;
};

}  // namespace qylvane
