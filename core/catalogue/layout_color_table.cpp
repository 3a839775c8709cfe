/*
 * Keeps the layout colours in per-runtime state that each update clears and refills, so a
 * reference obtained from the map must not be held across an update.
 */
#include "core/catalogue/layout_color_table.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace qylvane {

LayoutColorTable::State& LayoutColorTable::Current() { return engine::Runtime::Current().Get<State>(); }

void LayoutColorTable::UpdateLayoutColor(const std::vector<LayoutColorInfo>& layoutColors) {
  auto& map = Current().layoutColors;
  map.clear();
  for (const LayoutColorInfo& info : layoutColors) {
    // emplace leaves an existing entry untouched and reports false, which is how the first of two
    // equal ids wins.
    if (!map.emplace(info.id, info).second) engine::Log::Warning("Duplicate layout colour id " + info.id + " ignored");
  }
}

const LayoutColorInfo& LayoutColorTable::GetLayoutColor(const std::string& layoutId) {
  const auto& map = Current().layoutColors;
  auto it = map.find(layoutId);
  return it == map.end() ? LayoutColorInfo::Default() : it->second;
}

const std::map<std::string, LayoutColorInfo>& LayoutColorTable::LayoutColors() { return Current().layoutColors; }

}  // namespace qylvane
