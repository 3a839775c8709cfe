// The audio category of the songs: the level's song and the song selection's previews. The song
// selection muffles it with a low-pass filter while it is shown; the level plays it open.
#pragma once

#include <string_view>

namespace qylvane {

class MusicCategory {
 public:
  static constexpr std::string_view kName = "music";

  // 1 leaves the songs as they are; lower values cut more of the high frequencies.
  static void SetLowpass(float amount);
  static float Lowpass();
};

}  // namespace qylvane
