// Writes the demo content pack: charts, songs, hit sounds, illustrations and disc titles from the
// sources in content/, the demo world around them (content/world/ and pack.json: derived levels,
// series, events, cards, banners, menu pictures, per-language downloads), the downloadable locale
// tables, short video clips, with the level catalogue ("AssetList") and the catalogue directory's
// catalog.json and catalog.hash.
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
  // "altIllustration." + level id + "." + number; + ".HiRes" for the large one.
  static std::string AltIllustration(const std::string& levelId, int number) {
    return "altIllustration." + levelId + "." + std::to_string(number);
  }
  // A series' banner and poster pictures: the series index in five digits.
  static std::string SeriesBanner(int index);
  static std::string SeriesPoster(int index);
  // A card layout: its id (also the item id and the key of its colours), its picture (+ ".HiRes") and
  // the template the game builds for it.
  static std::string LayoutId(const std::string& name) { return "layout." + name; }
  static std::string CardTemplate(const std::string& name) { return "qylcard." + name; }
  static std::string CardSetIcon(const std::string& setId) { return "cardSetIcon." + setId; }
  // The banner list (JSON {"banners": [...]}), each banner's template and its picture.
  static constexpr const char* kBannerList = "banner.bannerList";
  static std::string BannerTemplate(const std::string& id) { return "banner." + id; }
  static std::string BannerImage(const std::string& id) { return "bannerImage." + id; }
  static std::string MainMenuPage(const std::string& name) { return "mainMenuPage." + name; }
  // The download group of one language's content.
  static std::string LanguageGroup(const std::string& language) { return "predownload_" + language; }
  static std::string Agreement(const std::string& language) { return "dataTrans.agreement." + language; }
  static constexpr const char* kDataTransTemplate = "DataTrans";
  // The file beside catalog.json holding its SHA-256, which an update check compares.
  static constexpr const char* kCatalogueHashFile = "catalog.hash";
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
