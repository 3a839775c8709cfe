// The bytes of one cue sheet (an audio file: WAV, OGG/Vorbis or FLAC) as the asset system hands them to
// the audio device, with the name the sheet is registered under.
#pragma once

#include <string>
#include <vector>

namespace engine {

struct CueSheetData {
  std::string name;
  std::vector<unsigned char> bytes;
};

}  // namespace engine
