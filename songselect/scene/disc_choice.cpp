/*
 * Picks the disc to show and remembers the chosen song of each disc. Restore and Step only read
 * the list they are given and share one test of visibility, while the song ids go through the save
 * data under the disc's index, so reordering the discs would pair them with other songs.
 */
#include "songselect/scene/disc_choice.h"

#include "core/save/save_management.h"

namespace qylvane {

namespace {

bool Visible(const DiscChoice::Discs& discs, size_t index) { return discs[index] && !discs[index]->Invisible(); }

}  // namespace

std::optional<DiscChoice::Restored> DiscChoice::Restore(const Discs& discs, const std::string& storedName) {
  Restored restored;
  for (size_t i = 0; i < discs.size(); ++i) {
    if (discs[i] && discs[i]->Name() == storedName) {
      restored.index = i;
      break;
    }
  }
  if (restored.index < discs.size() && Visible(discs, restored.index)) return restored;
  for (size_t i = 0; i < discs.size(); ++i) {
    if (Visible(discs, i)) return Restored{i, discs[i]->Name()};
  }
  return std::nullopt;
}

std::optional<size_t> DiscChoice::Step(const Discs& discs, size_t current, bool forward) {
  const size_t count = discs.size();
  if (count == 0) return std::nullopt;
  // Going back adds count - 1 instead of subtracting 1, which keeps the unsigned index from
  // falling below zero: with 5 discs, back from 0 gives (0 + 4) % 5 = 4.
  const size_t step = forward ? 1 : count - 1;
  size_t index = current % count;
  // Every disc is looked at once at most, so a list of invisible discs ends the walk.
  for (size_t tried = 0; tried < count; ++tried) {
    index = (index + step) % count;
    if (Visible(discs, index)) return index;
  }
  return std::nullopt;
}

std::string DiscChoice::StoredSongId(size_t discIndex, const DiscInfo& disc) {
  const std::string first = disc.Levels().empty() ? std::string() : disc.Levels().front()->id;
  return SaveManagement::Current()
      .LoadString(SaveManagement::SelectedLevelIdKey(static_cast<int>(discIndex)), first)
      .value_or(first);
}

void DiscChoice::StoreSongId(size_t discIndex, const std::string& levelId) {
  SaveManagement::Current().SaveString(SaveManagement::SelectedLevelIdKey(static_cast<int>(discIndex)), levelId);
}

}  // namespace qylvane
