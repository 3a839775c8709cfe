// The level catalogue as stored under the asset key "AssetList": every level with its music,
// illustration, charts and disc, and the small tables the screens share. Read as JSON text, records
// by field name.
#pragma once

#include <string_view>
#include <vector>

#include "core/assets/resource_replacement_json.h"
#include "core/catalogue/alt_illustration_info.h"
#include "core/catalogue/challenge_level_hint.h"
#include "core/catalogue/chart_info.h"
#include "core/catalogue/difficulty_color_info.h"
#include "core/catalogue/disc_meta_info.h"
#include "core/catalogue/illustration_info.h"
#include "core/catalogue/layout_color_info.h"
#include "core/catalogue/level_info.h"
#include "core/catalogue/music_info.h"
#include "core/catalogue/special_level_info.h"
#include "core/catalogue/static_cards_info_asset.h"
#include "engine/core/result.h"
#include "engine/text/json_field.h"

namespace qylvane {

struct AssetList {
  static constexpr const char* kAssetKey = "AssetList";

  // Catalogue order, which gives the level serials.
  std::vector<LevelInfo> levels;
  std::vector<MusicInfo> musics;
  std::vector<IllustrationInfo> illustrations;
  std::vector<AltIllustrationInfo> altIllustrationInfos;
  std::vector<ChartInfo> charts;
  std::vector<DifficultyColorInfo> difficultyColors;
  std::vector<LayoutColorInfo> layoutColors;
  // Display order.
  std::vector<DiscMetaInfo> discs;
  std::vector<SpecialLevelInfo> specialLevels;
  std::vector<ResourceReplacementInfo> resourceReplacements;
  std::vector<ChallengeLevelHint> challengeLevelHints;
  StaticCardsInfoAsset staticCardsInfoAsset;

  // Reads the catalogue's JSON text; the error names the place that does not fit.
  static engine::Result<AssetList> Read(std::string_view text);

  static constexpr auto Fields() {
    return engine::FieldList(
        engine::Field("levels", &AssetList::levels), engine::Field("musics", &AssetList::musics),
        engine::Field("illustrations", &AssetList::illustrations),
        engine::Field("altIllustrationInfos", &AssetList::altIllustrationInfos),
        engine::Field("charts", &AssetList::charts), engine::Field("difficultyColors", &AssetList::difficultyColors),
        engine::Field("layoutColors", &AssetList::layoutColors), engine::Field("discs", &AssetList::discs),
        engine::Field("specialLevels", &AssetList::specialLevels),
        engine::Field("resourceReplacements", &AssetList::resourceReplacements),
        engine::Field("challengeLevelHints", &AssetList::challengeLevelHints),
        engine::Field("staticCardsInfoAsset", &AssetList::staticCardsInfoAsset));
  }
};

}  // namespace qylvane
