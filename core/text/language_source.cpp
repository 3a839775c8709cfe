/*
 * Asks the installed source for the language, or falls back to the environment when none is set.
 */
#include "core/text/language_source.h"

#include <cstdlib>

#include "engine/core/runtime.h"

namespace qylvane {

LanguageSource& LanguageSource::Current() { return engine::Runtime::Current().Get<LanguageSource>(); }

SystemLanguage LanguageSource::Language() const { return source_ ? source_() : SystemLanguageFromEnvironment(); }

SystemLanguage LanguageSource::SystemLanguageFromEnvironment() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    // The first non-empty variable decides, whatever language its name maps to; later ones are not
    // tried.
    if (value && *value) return SystemLanguageFromLocaleName(value);
  }
  return SystemLanguage::Unknown;
}

}  // namespace qylvane
