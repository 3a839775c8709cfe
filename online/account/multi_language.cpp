/*
 * Parses tab-separated lines into a map and looks messages up in it by language. The component
 * that wakes first takes the runtime's single slot and loads its table, and the static calls reach
 * it through that slot. Until then a translation returns its key, so callers get displayable text
 * in either case.
 */
#include "online/account/multi_language.h"

#include <vector>

#include "core/text/language_source.h"
#include "engine/core/ref.h"
#include "engine/core/runtime.h"
#include "engine/core/world.h"

namespace qylvane::account {

namespace {

struct LiveTable {
  engine::Ref<MultiLanguage> instance;
};

LiveTable& Live() { return engine::Runtime::Current().Get<LiveTable>(); }

}  // namespace

MultiLanguage* MultiLanguage::Instance() { return Live().instance.Get(); }

std::string MultiLanguage::Translate(const std::string& key) {
  if (MultiLanguage* table = Instance()) return table->GetText(key);
  return key;
}

void MultiLanguage::Awake() {
  if (Instance() && Instance() != this) {
    // A second component destroys its own object and returns before registering or loading, so the
    // live table stays in place.
    engine::Destroy(&gameObject());
    return;
  }
  Live().instance = this;
  Load(dataFile.empty() ? BuiltInTable() : std::string_view(dataFile));
}

void MultiLanguage::OnDestroy() {
  // A destroyed duplicate also gets here; the check keeps it from clearing the live table's slot.
  if (Instance() == this) Live().instance = {};
}

void MultiLanguage::Load(std::string_view table) {
  while (!table.empty()) {
    const size_t end = std::min(table.find('\n'), table.size());
    std::string_view line = table.substr(0, end);
    // A last line without a line feed has end equal to the table's size, so the clamp stops end +
    // 1 from running past it.
    table.remove_prefix(std::min(end + 1, table.size()));
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    std::vector<std::string> columns;
    size_t start = 0;
    while (columns.size() < 4) {
      const size_t tab = line.find('\t', start);
      columns.emplace_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
      if (tab == std::string_view::npos) break;
      start = tab + 1;
    }
    if (columns[0].empty()) continue;
    // Only absent columns are filled: "K<tab>A" gives A, K, K, while "K<tab><tab>B" keeps an empty
    // first translation.
    columns.resize(4, columns[0]);
    // A repeated key takes the later line's texts, so a second Load can override entries.
    texts.insert_or_assign(columns[0], MultiLanguageText{columns[1], columns[2], columns[3]});
  }
}

std::string MultiLanguage::GetText(const std::string& key) const {
  auto it = texts.find(key);
  if (it == texts.end()) return key;
  const SystemLanguage language = useTestLanguage ? testLanguage : LanguageSource::SystemLanguageFromEnvironment();
  switch (language) {
    case SystemLanguage::Chinese:
    case SystemLanguage::ChineseSimplified: return key;
    case SystemLanguage::ChineseTraditional: return it->second.chineseTraditional;
    case SystemLanguage::Japanese: return it->second.japanese;
    default: return it->second.english;
  }
}

}  // namespace qylvane::account
