// The catalogue's record of one song: its names, the preview window and the song's theme colours.
#pragma once

#include <string>

#include "engine/core/math.h"
#include "engine/text/json_field.h"
#include "engine/text/math_json.h"

namespace qylvane {

struct MusicInfo {
  // The preview's restart point when previewOverTime is 0.
  static constexpr float kDefaultPreviewOverTime = 15.0f;

  std::string id;
  std::string musicName;
  std::string artist;
  float previewStartTime = 0.0f;
  float previewOverTime = 0.0f;
  // Opaque black when the catalogue leaves the colour out.
  engine::Color themeBackgroundColor = engine::Color::Black();
  engine::Color themeUiColor = engine::Color::Black();

  static constexpr auto Fields() {
    return engine::FieldList(engine::Field("id", &MusicInfo::id), engine::Field("musicName", &MusicInfo::musicName),
                             engine::Field("artist", &MusicInfo::artist),
                             engine::Field("previewStartTime", &MusicInfo::previewStartTime),
                             engine::Field("previewOverTime", &MusicInfo::previewOverTime),
                             engine::Field("themeBackgroundColor", &MusicInfo::themeBackgroundColor),
                             engine::Field("themeUiColor", &MusicInfo::themeUiColor));
  }
};

}  // namespace qylvane
