// Which disc and song the song selection shows: the disc restored from the stored name (an invisible
// disc, one whose levels are all hidden, is skipped), the disc a disc arrow leads to, the stored song of
// a disc and whether a disc's grid includes the special level. A disc list without any visible disc
// gives no disc at all: the caller tells the player and goes back rather than show nothing.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/catalogue/disc_info.h"

namespace qylvane {

class DiscChoice {
 public:
  using Discs = std::vector<std::shared_ptr<DiscInfo>>;

  // The first disc with more levels than this, when it is the first of the list, holds the special
  // level in its grid.
  static constexpr size_t kSpecialLevelThreshold = 37;

  struct Restored {
    size_t index = 0;
    // The disc's name to store under "SelectedDiscName" when the stored one could not be shown.
    std::optional<std::string> nameToStore;
  };

  // The first disc named `storedName` (disc 0 when none is); when that one is invisible, the first
  // visible disc counted from disc 0, whose name is then to be stored. None without a visible disc.
  static std::optional<Restored> Restore(const Discs& discs, const std::string& storedName);

  // The next disc forward or backward (wrapping), skipping invisible ones in the same direction. None
  // without a visible disc.
  static std::optional<size_t> Step(const Discs& discs, size_t current, bool forward);

  static bool SpecialLevelInclude(size_t discIndex, const DiscInfo& disc) {
    return discIndex == 0 && disc.Levels().size() > kSpecialLevelThreshold;
  }

  // The song id stored for the disc ("SelectedLevelId_Disc{index}"), or its first level's id.
  static std::string StoredSongId(size_t discIndex, const DiscInfo& disc);
  static void StoreSongId(size_t discIndex, const std::string& levelId);
};

}  // namespace qylvane
