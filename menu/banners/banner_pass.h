// The banners' visibility pass as a plain rule over the list's flags, in list order:
//   - after a shown blocking banner every later one is hidden;
//   - with the global flag off only banners that ignore it are considered;
//   - riding banners are hidden while the main menu is not the active screen, the others while a song's
//     details are open unless they may stay there;
//   - a considered banner shows when it is ready (its view can show and its condition holds); a shown
//     one that hides the player bar hides the top bar, a shown blocking one blocks the rest.
// A hidden banner never blocks. The caller says which banner is ready and shows or hides the views.
//
// A pass asked for while one runs (a view's refresh asks for one) is not run inside it: the running
// pass runs once more when it ends, so every view ends in the state of the latest pass.
#pragma once

#include <cstddef>

namespace qylvane::menu {

struct BannerFlags {
  bool ignoreBannerStatus = false;
  bool showInSongDetails = false;
  bool moveWithMainMenuButton = false;
  bool nonBlocking = true;
  bool hidePlayerBar = false;
};

struct BannerPlace {
  // The global show flag.
  bool showNow = true;
  bool menuWorking = true;
  bool songDetailsOpen = false;
};

class BannerPass {
 public:
  // ready(i) -> bool is asked only of considered banners; apply(i, show) sets a view. Returns hideBar.
  template <class Flags, class Ready, class Apply>
  static bool Run(const Flags& list, const BannerPlace& place, Ready&& ready, Apply&& apply) {
    bool hideBar = false;
    bool blocked = false;
    for (size_t i = 0; i < list.size(); ++i) {
      const BannerFlags& flags = FlagsOf(list[i]);
      if (blocked) {
        apply(i, false);
        continue;
      }
      const bool considered =
          (place.showNow || flags.ignoreBannerStatus) &&
          (flags.moveWithMainMenuButton ? place.menuWorking : !place.songDetailsOpen || flags.showInSongDetails);
      if (considered && ready(i)) {
        apply(i, true);
        hideBar = hideBar || flags.hidePlayerBar;
        blocked = !flags.nonBlocking;
      } else {
        apply(i, false);
      }
    }
    return hideBar;
  }

  // Runs `pass` now, or once more after the running one when asked from inside it.
  template <class Pass>
  void Request(Pass&& pass) {
    if (running_) {
      rerun_ = true;
      return;
    }
    running_ = true;
    // A pass that throws still leaves the control able to run the next one.
    struct Ending {
      bool& running;
      ~Ending() { running = false; }
    } ending{running_};
    // A view that asks again on every refresh would never settle; a few reruns are plenty.
    for (int round = 0; round < kMaxRounds; ++round) {
      rerun_ = false;
      pass();
      if (!rerun_) break;
    }
  }
  bool running() const { return running_; }

  static constexpr int kMaxRounds = 4;

 private:
  static const BannerFlags& FlagsOf(const BannerFlags& flags) { return flags; }
  template <class T>
  static const BannerFlags& FlagsOf(const T& entry) {
    return entry.flags();
  }

  bool running_ = false;
  bool rerun_ = false;
};

}  // namespace qylvane::menu
