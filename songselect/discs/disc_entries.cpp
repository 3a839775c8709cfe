/*
 * Builds the list the carousel wraps around and finds the starting index in it. Repeated entries
 * share one DiscInfo, so a search by name ends at the first copy.
 */
#include "songselect/discs/disc_entries.h"

namespace qylvane {

std::vector<std::shared_ptr<DiscInfo>> DiscEntries::Build(const std::vector<std::shared_ptr<DiscInfo>>& discs) {
  std::vector<std::shared_ptr<DiscInfo>> entries;
  for (const auto& disc : discs) {
    if (disc && !disc->Invisible()) entries.push_back(disc);
  }
  if (!entries.empty() && entries.size() <= 2) {
    // Entry 1 of a single disc is already its repeat.
    entries.push_back(entries[0]);
    entries.push_back(entries[1]);
  }
  return entries;
}

DiscEntries::Start DiscEntries::StartAt(const std::vector<std::shared_ptr<DiscInfo>>& entries,
                                        const std::string& stored) {
  // Entries are dereferenced unchecked: Build drops null discs, and a list from elsewhere must
  // hold none either.
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i]->Name() == stored) return {static_cast<int>(i), std::nullopt};
  }
  if (entries.empty()) return {};
  return {0, entries.front()->Name()};
}

}  // namespace qylvane
