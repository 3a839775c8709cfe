// A silent WAV clip of a given length: the song of a chart played without music.
#pragma once

#include <vector>

namespace qylvane::app {

std::vector<unsigned char> SilentWav(double seconds);

}  // namespace qylvane::app
