// The account window's own text table, apart from the game's localisation: every message is keyed by
// its simplified-Chinese text and the table gives the traditional-Chinese, English and Japanese texts.
// A text that is no key (a server message) is shown as it is. The language is the device's system
// language, or a fixed test language.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "core/text/system_language.h"
#include "engine/core/behaviour.h"

namespace qylvane::account {

class MultiLanguage : public engine::Behaviour {
 public:
  struct MultiLanguageText {
    std::string chineseTraditional;
    std::string english;
    std::string japanese;
  };

  // The table built into the client (four tab-separated columns per line).
  static std::string_view BuiltInTable();

  bool useTestLanguage = false;
  SystemLanguage testLanguage = SystemLanguage::English;
  // The table's text, read when the component wakes; the built-in table when left empty.
  std::string dataFile;

  // The one live table; null before one woke.
  static MultiLanguage* Instance();
  // Through the live table; the key itself when there is none.
  static std::string Translate(const std::string& key);

  std::string GetText(const std::string& key) const;
  // Adds the lines of a table: a CR before the line feed is dropped, columns past the fourth ignored,
  // and a column a short line lacks falls back to the key.
  void Load(std::string_view table);
  size_t size() const { return texts.size(); }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  std::map<std::string, MultiLanguageText, std::less<>> texts;
};

}  // namespace qylvane::account
