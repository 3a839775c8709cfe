// The catalogue's colours of one player-card layout: two background colours and the foreground.
#pragma once

#include <string>

#include "engine/core/math.h"
#include "engine/text/json_field.h"
#include "engine/text/math_json.h"

namespace qylvane {

struct LayoutColorInfo {
  std::string id;
  engine::Color bgColor1 = engine::Color::Black();
  engine::Color bgColor2 = engine::Color::Black();
  engine::Color fgColor = engine::Color::Black();

  // The colours of a layout the catalogue does not list.
  static const LayoutColorInfo& Default() {
    static const LayoutColorInfo kDefault{
        "default", {0.7f, 0.7f, 0.7f, 1.0f}, {0.7f, 0.7f, 0.7f, 1.0f}, engine::Color::White()};
    return kDefault;
  }

  static constexpr auto Fields() {
    return engine::FieldList(
        engine::Field("id", &LayoutColorInfo::id), engine::Field("bgColor1", &LayoutColorInfo::bgColor1),
        engine::Field("bgColor2", &LayoutColorInfo::bgColor2), engine::Field("fgColor", &LayoutColorInfo::fgColor));
  }
};

}  // namespace qylvane
