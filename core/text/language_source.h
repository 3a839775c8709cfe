// Where the game learns the language to show (a runtime service). Until the SDK facade installs its
// own source (its override, else the system language), the system language is read from the
// environment: LC_ALL, then LC_MESSAGES, then LANG, the first one set and not empty.
#pragma once

#include <functional>

#include "core/text/system_language.h"

namespace qylvane {

class LanguageSource {
 public:
  static LanguageSource& Current();

  SystemLanguage Language() const;
  // An empty function restores the system language.
  void SetSource(std::function<SystemLanguage()> source) { source_ = std::move(source); }

  static SystemLanguage SystemLanguageFromEnvironment();

 private:
  std::function<SystemLanguage()> source_;
};

}  // namespace qylvane
