// What the song panel and the after-play presentation reach of the screens above and beside them: the
// banners and the player bar of the main menu, which their own screens install here. Each may be empty
// (no such screen yet, or a test without it); a runtime service: SongPanelHooks::Current().
#pragma once

#include <functional>

namespace qylvane {

struct SongPanelHooks {
  // Shows (true) or hides the banners.
  std::function<void(bool shown)> setBannerStatus;
  // Asks the banners to look at their conditions again.
  std::function<void()> updateBannerStatus;
  std::function<void(bool visible)> setPlayerBarVisible;
  // The mods' rule for hiding the player bar again.
  std::function<void()> hidePlayerBarIfNeeded;

  static SongPanelHooks& Current();

  void BannerStatus(bool shown) const {
    if (setBannerStatus) setBannerStatus(shown);
  }
};

}  // namespace qylvane
