// A video clip as the asset system hands it to the game: the file's bytes, kept for the players that
// decode them, and what its streams say (picture size, frame rate, length, sound). The asset type
// "video" (LoadVideoClipAsset) makes one, and refuses a file that no player could decode.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct VideoClip {
  std::string name;
  std::shared_ptr<const std::vector<unsigned char>> bytes;
  int width = 0;
  int height = 0;
  double frameRate = 0;  // pictures per second
  double length = 0;     // seconds
  std::int64_t frameCount = 0;
  // 0 or 1: a player plays the first sound stream that can be decoded, and no other.
  int audioTrackCount = 0;
  int audioSampleRate = 0;
  int audioChannelCount = 0;
};

}  // namespace engine
