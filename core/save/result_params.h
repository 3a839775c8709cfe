// The body of the "after_play" command: one finished play as the game server records it.
#pragma once

#include <cstdint>
#include <string>

#include "engine/text/json_field.h"

namespace qylvane {

// Gathers the figures of one finished play and names them for the JSON body of the command. It is
// plain data whose defaults describe an empty play; whoever fills it is responsible for consistent
// figures.
struct ResultParams {
  std::string gameplayId;
  // "track." + level id.
  std::string trackAssetId;
  std::string difficultyClassName;
  int32_t score = 0;
  float completeRate = 0.0f;
  // A factor, so its neutral default is 1 where the other figures start at 0.
  float completeRateScale = 1.0f;
  int32_t maxPerfect = 0;
  int32_t perfect = 0;
  int32_t miss = 0;
  int32_t bad = 0;
  int32_t early = 0;
  int32_t late = 0;
  int32_t comboScore = 0;
  float leftHp = 0.0f;

  // Compares member by member, the floats exactly, so a NaN rate makes a record unequal even to
  // itself.
  bool operator==(const ResultParams&) const = default;
  // A member added above reaches the JSON only when it is listed here too.
  static constexpr auto Fields() {
    return engine::FieldList(
        engine::Field("gameplayId", &ResultParams::gameplayId),
        engine::Field("trackAssetId", &ResultParams::trackAssetId),
        engine::Field("difficultyClassName", &ResultParams::difficultyClassName),
        engine::Field("score", &ResultParams::score), engine::Field("completeRate", &ResultParams::completeRate),
        engine::Field("completeRateScale", &ResultParams::completeRateScale),
        engine::Field("maxPerfect", &ResultParams::maxPerfect), engine::Field("perfect", &ResultParams::perfect),
        engine::Field("miss", &ResultParams::miss), engine::Field("bad", &ResultParams::bad),
        engine::Field("early", &ResultParams::early), engine::Field("late", &ResultParams::late),
        engine::Field("comboScore", &ResultParams::comboScore), engine::Field("leftHp", &ResultParams::leftHp));
  }
};

}  // namespace qylvane
