// Writes the demo content pack: charts, songs, hit sounds, illustrations and disc titles from the
// sources in content/, the downloadable locale tables, a short video clip, with the level catalogue
// ("AssetList") and the catalogue directory's catalog.json.
#pragma once

#include <string>
#include <vector>

namespace qylvane::content {

// Asset key forms used by the pack; the loaders form the same keys.
struct PackKeys {
  static std::string Chart(const std::string& levelId, const std::string& level) {
    return "chart." + levelId + "." + level;
  }
  static std::string Music(const std::string& musicId) { return "music." + musicId + ".ogg"; }
  static std::string Illustration(const std::string& levelId) { return "illustration." + levelId; }
  static std::string HiResIllustration(const std::string& levelId) { return Illustration(levelId) + ".HiRes"; }
  static std::string DiscTitle(const std::string& discName);
  // A challenge level's chart and song, by its chart id.
  static std::string ChallengeChart(const std::string& chartId) { return "chart.challenge." + chartId + ".Chart"; }
  static std::string ChallengeMusicId(const std::string& chartId) { return "challenge." + chartId; }
  // The challenge levels as the game server lists them in the user record (a JSON array of
  // `ChallengeLevelInfo`), standing in for the server in a play without one.
  static constexpr const char* kChallengeLevels = "ChallengeLevels";
  // A downloadable locale table: "local." + the built-in file's name (the source's file stem, "en").
  static std::string LocaleTable(const std::string& fileName) { return "local." + fileName; }
  static constexpr const char* kAssetList = "AssetList";
  static constexpr const char* kTapSound = "se.tap.wav";
  static constexpr const char* kDragSound = "se.drag.wav";
  // The demo video clip (IntroClip), an MP4 of the asset type "video".
  static constexpr const char* kIntroVideo = "video.intro";
  static constexpr const char* kCrashSound = "se.crash.wav";
};

struct PackResult {
  bool ok = false;
  std::string error;
  std::vector<std::string> files;  // relative paths written, in catalogue order
};

// Reads `sourceDir`/pack.json and the level files it names, and writes the pack under `outDir`
// (created when missing). `fontPath` is the TrueType font of the pictures' texts.
PackResult WritePack(const std::string& sourceDir, const std::string& outDir, const std::string& fontPath);

}  // namespace qylvane::content
