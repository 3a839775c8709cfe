// Discs built inline for the disc tests: each disc a list of levels, each level its charts by class
// with the player's best result, some levels hidden (not yet unlocked), all through the level model
// the catalogue load fills.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/catalogue/level_control.h"
#include "engine/core/world.h"

namespace qylvane::testing {

struct ChartSpec {
  std::string className;
  float rate = 0;
  bool fullCombo = false;
  bool clear = false;
};
struct LevelSpec {
  std::vector<ChartSpec> charts;
  bool hidden = false;
};
using DiscSpec = std::vector<LevelSpec>;

// Needs a live world (a TestWorld) for the level model's component.
inline std::vector<std::shared_ptr<DiscInfo>> MakeDiscs(const std::vector<DiscSpec>& discs) {
  std::vector<std::shared_ptr<Level>> levels;
  std::map<std::string, int32_t> serials;
  std::vector<DiscMetaInfo> metas;
  for (size_t d = 0; d < discs.size(); ++d) {
    DiscMetaInfo meta;
    meta.name = "disc" + std::to_string(d);
    meta.shortName = "D" + std::to_string(d);
    metas.push_back(meta);
    for (size_t i = 0; i < discs[d].size(); ++i) {
      auto level = std::make_shared<Level>();
      level->id = meta.name + "-song" + std::to_string(i);
      level->levelInfo = std::make_shared<LevelInfo>();
      level->levelInfo->id = level->id;
      level->levelInfo->discName = meta.name;
      level->levelInfo->appearType = discs[d][i].hidden ? LevelInfo::kHidden : 0;
      level->illustrationInfo = std::make_shared<IllustrationInfo>();
      level->illustrationInfo->id = "illustration." + level->id;
      for (const ChartSpec& spec : discs[d][i].charts) {
        auto chart = std::make_shared<ChartInfo>();
        chart->level = spec.className;
        auto difficulty = std::make_shared<LevelDifference>(chart, std::map<std::string, engine::Color>{});
        difficulty->bestScore.completeRate = spec.rate;
        difficulty->bestScore.isFullCombo = spec.fullCombo;
        difficulty->bestScore.isClear = spec.clear;
        level->chartInfos.push_back(difficulty);
      }
      serials[level->id] = static_cast<int32_t>(levels.size() + 1);
      levels.push_back(level);
    }
  }
  auto& control = engine::World::Current().Create("Levels").AddComponent<LevelControl>();
  control.SetLevelControl(levels, serials);
  control.SetDiscs(metas);
  return control.GetAllDiscs(false);
}

}  // namespace qylvane::testing
