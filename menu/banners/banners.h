// The banner list as downloaded ("banner.bannerList"): its entries in display order, each naming its
// template ("banner." + id), its flags and its condition group. Read from JSON; a list that does not
// read is no list (the banners then stay empty).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/result.h"
#include "menu/banners/banner_pass.h"
#include "ui/conditions/condition_group.h"

namespace qylvane::menu {

struct Banners {
  struct Banner {
    std::string id;
    BannerFlags flags;
    int32_t mainMenuButtonIndex = 0;
    ConditionGroup condition;

    // The condition holds, or it is switched off.
    bool Show() const { return !condition.Enabled() || condition.IsMatched(); }
  };

  std::vector<Banner> banners;

  static engine::Result<Banners> Read(std::string_view json);
  static std::string TemplateKey(const std::string& id) { return "banner." + id; }
};

}  // namespace qylvane::menu
