// The menu screens' banners: the downloaded list ("banner.bannerList") and one view per entry made from
// its template ("banner." + id), some riding with a main-menu page, and the visibility pass over them
// (BannerPass) that combines the global show flag, where the player is, each view's readiness and the
// entry's condition, and shows or hides the top bar. Many screens ask for a pass after anything that
// may change a banner (purchases, mail, the song selection, the main menu's pages); a pass asked for
// before the banners are built does nothing, and the built step runs one itself. A template that is
// missing or fails to build leaves its entry out; a list that does not load or read leaves no banners.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "core/assets/asset_store.h"
#include "engine/assets/text_asset.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/ui/rect_transform.h"
#include "menu/banners/banner_control_base.h"
#include "menu/banners/banner_pass.h"
#include "menu/banners/banners.h"

namespace qylvane::menu {

class BannerControl : public engine::Behaviour {
 public:
  static constexpr const char* kListKey = "banner.bannerList";
  static constexpr const char* kHolderName = "BannerHolder";
  static constexpr const char* kStartRoutine = "BannerControl.StartUp";

  struct Entry {
    Banners::Banner banner;
    engine::Ref<BannerControlBase> view;
    const BannerFlags& flags() const { return banner.flags; }
  };

  // The built control; null until its banners are built.
  static BannerControl* instance();
  static void UpdateBannerStatus();
  static void SetStatus(bool show);
  static void UpdateBannerMove();

  bool showNow = true;
  const std::vector<Entry>& banners() const { return banners_; }
  const std::map<int, std::vector<engine::Ref<engine::RectTransform>>>& bannerMoves() const { return bannerMoves_; }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  struct Statics {
    engine::Ref<BannerControl> instance;
  };
  static Statics* statics();

  engine::Routine StartUp();
  void Build(const Banners& list);
  void Pass();
  void Move();

  std::vector<Entry> banners_;
  std::map<int, std::vector<engine::Ref<engine::RectTransform>>> bannerMoves_;
  BannerPass pass_;
};

}  // namespace qylvane::menu
