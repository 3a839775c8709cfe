// One challenge level as the game server lists it in the user record: its chart, the locale keys of
// its title, description and pass conditions, its kind, series, pass rate and drops.
#pragma once

#include <cstdint>
#include <string>

#include "engine/text/json_field.h"

namespace qylvane {

struct ChallengeLevelInfo {
  static constexpr int32_t kChallengeType = 1;  // a challenge level proper; any other type is a topic
  static constexpr int32_t kExplainType = 3;    // a topic played automatically, with hints

  int32_t id = 0;
  std::string chartId;        // the chart text is the asset "chart.challenge." + chartId + ".Chart"
  std::string name;           // locale key of the title
  std::string describe;       // locale key of the description
  std::string conditionDesc;  // locale keys of the pass conditions, separated by "|"
  int32_t type = 0;
  int32_t series = 0;
  float passRate = 0.0f;      // 0..1
  std::string passCondition;  // comma-separated; the second part, when present, is the conditions' argument
  std::string drop;           // "kind,count" entries separated by ";"

  bool operator==(const ChallengeLevelInfo&) const = default;
  static constexpr auto Fields() {
    return engine::FieldList(
        engine::Field("id", &ChallengeLevelInfo::id), engine::Field("chartId", &ChallengeLevelInfo::chartId),
        engine::Field("name", &ChallengeLevelInfo::name), engine::Field("describe", &ChallengeLevelInfo::describe),
        engine::Field("conditionDesc", &ChallengeLevelInfo::conditionDesc),
        engine::Field("type", &ChallengeLevelInfo::type), engine::Field("series", &ChallengeLevelInfo::series),
        engine::Field("passRate", &ChallengeLevelInfo::passRate),
        engine::Field("passCondition", &ChallengeLevelInfo::passCondition),
        engine::Field("drop", &ChallengeLevelInfo::drop));
  }
};

}  // namespace qylvane
