/*
 * Writes the parts of the pack that are described by sections of its JSON: derived levels, series,
 * events, cards, banners, menus and texts. Each function reads its section, adds files, aliases or
 * templates through the shared context, and most also append records to the context's lists. An
 * empty string means success and any other text is the error; a required field that is missing
 * throws from `at` instead. The order of calls matters: special levels look up positions in the
 * finished level list, and static cards check pictures that must already have been added.
 */
#include "content/gen/world_writer.h"

#include <algorithm>
#include <cctype>

#include "content/gen/audio_encoder.h"
#include "content/gen/chart_builder.h"
#include "content/gen/pack_writer.h"
#include "content/gen/song_synth.h"
#include "content/gen/stage_clip.h"
#include "content/gen/video_encoder.h"

namespace qylvane::content {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using nlohmann::ordered_json;

// A derived level's difficulty: its source's, moved by up to 1.5 either way so that the grid shows a
// spread, in half steps (a half shows as "n+").
double DerivedDifficulty(double source, size_t index) {
  // Multiplying by 3 modulo 7 visits the seven steps out of order: indices 0 to 6 give -1.5, 0,
  // 1.5, -0.5, 1, -1 and 0.5, then it repeats. The clamp holds the ends, so 14.5 at index 2
  // becomes 15.5, not 16.
  const double step = static_cast<double>(static_cast<int>((index * 3) % 7) - 3) * 0.5;
  return std::clamp(source + step, 1.0, 15.5);
}

// A palette from one hue: a lit top, a dark bottom and the opposite hue as the accent.
PictureSpec HuePicture(double hue, int width, int height, unsigned seed) {
  // The numbers of discs and rings and the band keep the defaults of PictureSpec; callers change
  // them afterwards.
  PictureSpec spec;
  spec.width = width;
  spec.height = height;
  spec.top = HueColor(hue, 0.55, 0.55);
  spec.bottom = HueColor(hue + 0.08, 0.7, 0.14);
  spec.accent = HueColor(hue + 0.5, 0.45, 1.0);
  spec.seed = seed;
  return spec;
}

// The position among the levels of one disc, in list order, or -1 when the level is not there. In
// a list of A1, B1, A2 the level A2 has index 1 on disc A. Adding or reordering levels after the
// lookup can make the index wrong.
int IndexOnDisc(const ordered_json& levels, const std::string& disc, const std::string& id) {
  int index = 0;
  for (const ordered_json& level : levels) {
    if (level["discName"] != disc) continue;
    if (level["id"] == id) return index;
    ++index;
  }
  return -1;
}

// The encoder's own reason is passed on in the message, while a failed write reports only the key.
std::string AddVideo(PackContext& context, const std::string& key, const VideoSource& source) {
  std::string error;
  const std::optional<Bytes> mp4 = VideoEncoder::Mp4(source, &error);
  if (!mp4) return "cannot encode " + key + ": " + error;
  if (!context.out.Add(key, "video", "videos/" + key + ".mp4", AsText(*mp4))) return "cannot write " + key;
  return {};
}

}  // namespace

std::string WriteDerivedLevels(PackContext& context) {
  // The section is optional, so a pack without it succeeds and writes nothing.
  if (!context.pack.contains("derivedLevels")) return {};
  const std::string name = context.pack.at("derivedLevels").get<std::string>();
  const std::optional<std::string> text = ReadText(context.sources / name);
  if (!text) return "cannot read " + name;
  // With exceptions off, malformed text gives a discarded value. That is not an array, so the
  // check below reports it together with valid JSON of the wrong shape.
  const json derived = json::parse(*text, nullptr, false);
  if (!derived.is_array()) return name + " is not a JSON array";
  for (size_t i = 0; i < derived.size(); ++i) {
    const json& d = derived[i];
    const std::string id = d.at("id").get<std::string>(), from = d.at("from").get<std::string>();
    const std::string title = d.at("title").get<std::string>();
    const std::string composer = d.value("composer", std::string("Demo Ensemble"));
    // Charts, song and preview times come from this level, so it must be an authored one; a
    // derived level cannot build on another derived one unless the context lists it as authored.
    const LevelSource* source = context.Authored(from);
    if (!source) return name + ": " + id + " is derived from the unknown level " + from;
    const double hue = d.value("hue", 0.0);

    ordered_json chartIds = ordered_json::array();
    for (const WrittenChart& chart : context.chartsOf[from]) {
      const std::string key = PackKeys::Chart(id, chart.level);
      // The new chart key is an alias of the source's chart, so the notes are not stored again.
      // Only the list record differs, with its own difficulty computed from the level's position
      // in the file: the same source used at positions 0 and 1 shows two difficulties.
      if (!context.out.Alias(key, "text", chart.key)) return "cannot list chart " + key;
      chartIds.push_back(key);
      context.list["charts"].push_back({{"id", key},
                                        {"level", chart.level},
                                        {"difficulty", Stored(DerivedDifficulty(chart.difficulty, i))},
                                        {"designer", "Demo Charter"},
                                        {"difficultyText", ""}});
    }
    // The song is shared in the same way. The level still gets its own music record below, because
    // title, composer and colours differ from the source's.
    if (!context.out.Alias(PackKeys::Music(id), "cueSheet", PackKeys::Music(from))) {
      return "cannot list the song of " + id;
    }
    // musicId equals the level's id, and illustrationId must match the key under which the cover
    // is added further down. The chart keys are those collected in the loop above, in the source's
    // order.
    context.list["levels"].push_back({{"id", id},
                                      {"musicId", id},
                                      {"illustrationId", PackKeys::Illustration(id)},
                                      {"chartIds", chartIds},
                                      {"appearType", d.value("hidden", false) ? -1 : 0},
                                      {"discName", d.at("disc").get<std::string>()},
                                      {"seriesIndex", d.value("seriesIndex", -1)},
                                      {"isNewLevel", d.value("isNewLevel", false)}});
    context.list["musics"].push_back({{"id", id},
                                      {"musicName", title},
                                      {"artist", composer},
                                      {"previewStartTime", Stored(source->music.previewStart)},
                                      {"previewOverTime", Stored(source->music.previewOver)},
                                      {"themeBackgroundColor", FloatColor(HueColor(hue, 0.6, 0.16))},
                                      {"themeUiColor", FloatColor(HueColor(hue + 0.5, 0.55, 1.0))}});
    const std::string illustrator = d.value("illustrator", std::string("Pack Painter"));
    context.list["illustrations"].push_back({{"id", PackKeys::Illustration(id)}, {"artist", illustrator}});

    // Lighter covers than the authored ones (two shapes and the title), and one picture for both keys, so
    // that sixty of them keep the pack small.
    PictureSpec spec = HuePicture(hue, 512, 288, 100 + static_cast<unsigned>(i));
    spec.discs = 2;
    spec.rings = 1;
    spec.band = false;
    spec.title = title;
    const std::string cover = PackKeys::Illustration(id);
    if (std::string error =
            AddPicture(context, cover, "illustrations/" + cover + ".png", context.painter.Picture(spec));
        !error.empty()) {
      return error;
    }
    if (!context.out.Alias(PackKeys::HiResIllustration(id), "sprite", cover)) return "cannot list the cover of " + id;
  }
  return {};
}

std::string WriteAltIllustrations(PackContext& context) {
  // A missing section reads as an empty array, so the loop does nothing and the function succeeds.
  for (const json& a : context.pack.value("altIllustrations", json::array())) {
    const std::string level = a.at("level").get<std::string>();
    const std::string key = PackKeys::AltIllustration(level, a.at("number").get<int>());
    const std::string name = a.at("name").get<std::string>(), artist = a.at("artist").get<std::string>();
    // One record serves both sizes; the larger picture is found by its key, which is this one with
    // ".HiRes" added.
    context.list["altIllustrationInfos"].push_back({{"id", key}, {"artist", artist}, {"name", name}});
    // The same picture at two widths, with a height of 9/16: 512 × 288 and 1024 × 576.
    for (const auto& [sprite, width] : {std::pair{key, 512}, std::pair{key + ".HiRes", 1024}}) {
      PictureSpec spec =
          HuePicture(a.at("hue").get<double>(), width, width * 9 / 16, 300 + static_cast<unsigned>(width));
      spec.discs = 5;
      spec.rings = 2;
      spec.title = name;
      spec.subtitle = artist;
      if (std::string error =
              AddPicture(context, sprite, "illustrations/" + sprite + ".png", context.painter.Picture(spec));
          !error.empty()) {
        return error;
      }
    }
  }
  return {};
}

std::string WriteSeries(PackContext& context) {
  for (const json& s : context.pack.value("series", json::array())) {
    const int index = s.at("index").get<int>();
    // Banner and poster are read from the same JSON object at different sizes. The banner is a
    // strip only 128 pixels high, so it gets fewer shapes and no subtitle, while the poster keeps
    // what was read.
    PictureSpec banner = ReadPictureSpec(s, 512, 128);
    banner.discs = 3;
    banner.rings = 1;
    banner.subtitle.clear();
    const std::string bannerKey = PackKeys::SeriesBanner(index), posterKey = PackKeys::SeriesPoster(index);
    if (std::string error =
            AddPicture(context, bannerKey, "series/" + bannerKey + ".png", context.painter.Picture(banner));
        !error.empty()) {
      return error;
    }
    if (std::string error = AddPicture(context, posterKey, "series/" + posterKey + ".png",
                                       context.painter.Picture(ReadPictureSpec(s, 540, 960)));
        !error.empty()) {
      return error;
    }
  }
  return {};
}

std::string WriteSpecialEvents(PackContext& context) {
  for (const json& s : context.pack.value("specialLevels", json::array())) {
    const std::string disc = s.at("disc").get<std::string>(), level = s.at("level").get<std::string>();
    // The record stores a position on the disc and not an id, so this has to run after the levels
    // have been listed. An unknown level stops the pack here, before a record with index -1 can be
    // written.
    const int index = IndexOnDisc(context.list["levels"], disc, level);
    if (index < 0) return "special level " + level + " is not on the disc " + disc;
    context.list["specialLevels"].push_back(
        {{"discName", disc}, {"musicIndex", index}, {"processerPrefab", s.at("processor").get<std::string>()}});
  }
  for (const json& v : context.pack.value("stageVideos", json::array())) {
    // The clip's width and height stay at the defaults of StageClipSpec, which are even, as the
    // encoder requires.
    StageClipSpec spec;
    spec.seconds = v.at("seconds").get<double>();
    spec.from = ByteColor(v.at("from"));
    spec.to = ByteColor(v.at("to"));
    spec.toneHz = v.value("toneHz", 0.0);
    if (std::string error = AddVideo(context, v.at("key").get<std::string>(), StageClip::Source(spec));
        !error.empty()) {
      return error;
    }
  }
  if (context.pack.contains("progressBars")) {
    const json& bars = context.pack.at("progressBars");
    const int count = bars.at("count").get<int>();
    for (int i = 0; i < count; ++i) {
      char number[16];
      // Two digits keep the keys in numeric order up to 99; picture 3 gets the prefix followed by
      // "03".
      std::snprintf(number, sizeof number, "%02d", i);
      const std::string key = bars.at("prefix").get<std::string>() + number;
      // The fill runs evenly from empty to full, so with 11 pictures number 3 is filled to 0.3. A
      // single picture is drawn full, which also avoids dividing by zero.
      Surface bar = context.painter.ProgressBar(bars.at("width").get<int>(), bars.at("height").get<int>(),
                                                count > 1 ? static_cast<double>(i) / (count - 1) : 1.0,
                                                ByteColor(bars.at("color")));
      if (std::string error = AddPicture(context, key, "events/" + key + ".png", std::move(bar)); !error.empty()) {
        return error;
      }
    }
  }
  for (const json& song : context.pack.value("eventSongs", json::array())) {
    const std::string key = song.at("key").get<std::string>();
    // The event song reuses the level's song under another key, so no second recording is made.
    if (!context.out.Alias(key, "cueSheet", PackKeys::Music(song.at("level").get<std::string>()))) {
      return "cannot list the event song " + key;
    }
  }
  for (const json& sound : context.pack.value("eventSounds", json::array())) {
    const std::string key = sound.at("key").get<std::string>();
    // A click lasts six decay times, so the decay alone sets the amount of data: 0.5 s gives 3 s,
    // or 66150 samples.
    const std::vector<float> samples =
        SongSynth::RenderClick(sound.at("frequency").get<double>(), sound.at("decaySeconds").get<double>());
    // A long sound is kept small as Ogg; the key's extension says which.
    const std::optional<Bytes> encoded =
        key.ends_with(".ogg")
            ? AudioEncoder::Ogg(samples, SongSynth::kSampleRate, 0x5e000000u + static_cast<uint32_t>(key.size()))
            : AudioEncoder::Wav(samples, SongSynth::kSampleRate);
    // A failed encoding is tested first, so the empty result is never read; both failures give the
    // same message.
    if (!encoded || !context.out.Add(key, "cueSheet", "sounds/" + key, AsText(*encoded))) {
      return "cannot write " + key;
    }
  }
  return {};
}

std::string WriteCardLayouts(PackContext& context) {
  for (const json& l : context.pack.value("layouts", json::array())) {
    const std::string name = l.at("name").get<std::string>();
    const std::string id = PackKeys::LayoutId(name);
    // The colours are used twice: as floats in the record and as they are in the picture, where
    // the two backgrounds form the gradient and the foreground is the accent.
    const Rgba bg1 = ByteColor(l.at("bgColor1")), bg2 = ByteColor(l.at("bgColor2")), fg = ByteColor(l.at("fgColor"));
    context.list["layoutColors"].push_back(
        {{"id", id}, {"bgColor1", FloatColor(bg1)}, {"bgColor2", FloatColor(bg2)}, {"fgColor", FloatColor(fg)}});
    std::string title = name;
    // toupper is only defined for unsigned char values and EOF, so a plain char, which may be
    // negative, is converted first.
    title[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(title[0])));
    for (const auto& [key, width] : {std::pair{id, 360}, std::pair{id + ".HiRes", 720}}) {
      PictureSpec spec;
      spec.width = width;
      // Cards are portrait, 2 to 3: 360 × 540 and 720 × 1080.
      spec.height = width * 3 / 2;
      spec.top = bg1;
      spec.bottom = bg2;
      spec.accent = fg;
      // Built from the id and the name but not from the width, so both sizes use the same seed. An
      // id of 10 characters and a name starting with "a" (97) give 70 + 97 = 167.
      spec.seed = static_cast<unsigned>(id.size()) * 7u + static_cast<unsigned>(name[0]);
      spec.discs = 2;
      spec.rings = 2;
      spec.title = title;
      if (std::string error = AddPicture(context, key, "layouts/" + key + ".png", context.painter.Picture(spec));
          !error.empty()) {
        return error;
      }
    }
    context.out.Template(PackKeys::CardTemplate(name));
  }
  // Templates listed here have no layout behind them: only the template key is registered, without
  // colours or a picture.
  for (const json& name : context.pack.value("cardTemplates", json::array())) {
    context.out.Template(PackKeys::CardTemplate(name.get<std::string>()));
  }
  return {};
}

std::string WriteStaticCards(PackContext& context) {
  if (!context.pack.contains("staticCards")) return {};
  const json& cards = context.pack.at("staticCards");
  // Both arrays are collected locally and put into the list at the very end, so an error on the
  // way leaves the list untouched.
  ordered_json sets = ordered_json::array(), infos = ordered_json::array();
  for (const json& s : cards.at("sets")) {
    const std::string setId = s.at("setId").get<std::string>();
    const std::string icon = PackKeys::CardSetIcon(setId);
    // The hue follows from the length of the id, so 4 characters give 0.68 and ids of equal length
    // share a hue. The seed uses the number of sets stored so far, which is this set's position
    // because the set is appended only after its icon.
    PictureSpec spec =
        HuePicture(static_cast<double>(setId.size()) * 0.17, 128, 128, 400 + static_cast<unsigned>(sets.size()));
    spec.discs = 2;
    spec.rings = 1;
    spec.band = false;
    spec.title = std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(setId[0]))));
    if (std::string error = AddPicture(context, icon, "cards/" + icon + ".png", context.painter.Picture(spec));
        !error.empty()) {
      return error;
    }
    sets.push_back({{"setId", setId},
                    {"name", s.at("name").get<std::string>()},
                    {"icon", icon},
                    {"showPlaceholder", s.at("showPlaceholder").get<bool>()},
                    {"cards", s.at("cards")}});
  }
  // One time from the pack is given to all the cards. It is not read from the clock, so a repeated
  // run writes the same value.
  const std::string createTime = cards.at("createTime").get<std::string>();
  for (const json& c : cards.at("cards")) {
    const json& face = c.at("qylcard");
    const std::string cardId = c.at("cardId").get<std::string>();
    // A face names pictures of the pack; a typo would show an empty card.
    for (const char* field : {"avatarId", "backgroundId", "layoutId"}) {
      // The lookup finds only what has been added by now, so avatars, backgrounds and layouts must
      // be written before the static cards.
      if (!context.out.FileOf(face.at(field).get<std::string>())) {
        return "static card " + cardId + ": " + field + " names no picture of the pack";
      }
    }
    // The source gives the position as an array of three numbers, and the record needs an object
    // with x, y and z.
    const json& pos = face.at("avatarPos");
    infos.push_back({{"cardId", cardId},
                     {"cardName", c.at("cardName").get<std::string>()},
                     {"qylcard",
                      {{"avatarId", face.at("avatarId")},
                       {"avatarPos", {{"x", pos.at(0)}, {"y", pos.at(1)}, {"z", pos.at(2)}}},
                       {"bioId1", face.at("bioId1")},
                       {"bioId2", face.at("bioId2")},
                       {"backgroundId", face.at("backgroundId")},
                       {"layoutId", face.at("layoutId")},
                       {"createTime", createTime}}}});
  }
  // This assigns the whole value, replacing anything stored there before, where the other lists
  // are appended to.
  context.list["staticCardsInfoAsset"] = {{"cardsSets", sets}, {"staticCardsInfo", infos}};
  return {};
}

std::string WriteBanners(PackContext& context) {
  ordered_json banners = ordered_json::array();
  // The languages are those of the locale files; a file's name without its extension is the
  // language, so "en.txt" stands for "en".
  const json languages = context.pack.value("locales", json::array());
  for (const json& b : context.pack.value("banners", json::array())) {
    const std::string id = b.at("id").get<std::string>();
    const json& image = b.at("image");
    // An image marked as localised gets one picture per language, each with its own key and in
    // that language's group. Any other object gives a single picture, and an image that is not an
    // object draws nothing, though the banner is still listed.
    if (image.is_object() && image.value("localised", false)) {
      for (const json& file : languages) {
        const std::string language = fs::path(file.get<std::string>()).stem().string();
        const std::string key = PackKeys::BannerImage(id) + "." + language;
        PictureSpec spec = ReadPictureSpec(image, 720, 240);
        spec.subtitle = language;
        if (std::string error = AddPicture(context, key, "banners/" + key + ".png", context.painter.Picture(spec),
                                           PackKeys::LanguageGroup(language));
            !error.empty()) {
          return error;
        }
      }
    } else if (image.is_object()) {
      const std::string key = PackKeys::BannerImage(id);
      if (std::string error = AddPicture(context, key, "banners/" + key + ".png",
                                         context.painter.Picture(ReadPictureSpec(image, 720, 240)));
          !error.empty()) {
        return error;
      }
    }
    ordered_json entry;
    // Only these fields are copied, so drawing details such as the image do not reach the list.
    // Each must be present, as `at` throws otherwise.
    for (const char* field : {"id", "ignoreBannerStatus", "showInSongDetails", "moveWithMainMenuButton",
                              "mainMenuButtonIndex", "nonBlocking", "hidePlayerBar", "condition"}) {
      entry[field] = b.at(field);
    }
    banners.push_back(std::move(entry));
    context.out.Template(PackKeys::BannerTemplate(id));
  }
  // Without banners no list file is written at all, not even an empty one.
  if (banners.empty()) return {};
  // The banner list is a text file of its own and not part of the context's lists. It is written
  // after the loop, when the entries are complete.
  if (!context.out.Add(PackKeys::kBannerList, "text", "banners/bannerList.json",
                       ordered_json{{"banners", banners}}.dump(1) + "\n")) {
    return "cannot write the banner list";
  }
  return {};
}

std::string WriteMainMenu(PackContext& context) {
  for (const json& page : context.pack.value("mainMenuPages", json::array())) {
    const std::string key = PackKeys::MainMenuPage(page.at("name").get<std::string>());
    PictureSpec spec = ReadPictureSpec(page, 540, 540);
    // Set after reading the page, so these counts replace whatever the spec held.
    spec.discs = 4;
    spec.rings = 2;
    if (std::string error = AddPicture(context, key, "menu/" + key + ".png", context.painter.Picture(spec));
        !error.empty()) {
      return error;
    }
  }
  return {};
}

std::string WriteLanguageContent(PackContext& context) {
  const std::string rollback = context.pack.value("rollbackLanguage", std::string());
  for (const json& file : context.pack.value("locales", json::array())) {
    const fs::path name = file.get<std::string>();
    const std::optional<std::string> text = ReadText(context.sources / name);
    if (!text) return "cannot read " + name.string();
    const std::string language = name.stem().string();
    const std::string key = PackKeys::LocaleTable(language);
    // The rollback language's table is kept out of the language groups, while the table of any
    // other language goes into its own group.
    if (!context.out.Add(key, "text", "locales/" + key + ".txt", *text,
                         language == rollback ? "" : PackKeys::LanguageGroup(language))) {
      return "cannot write " + key;
    }
  }
  // Kept in a named variable on purpose: items() only refers to the object, so calling it on the
  // temporary from value() would leave the loop reading a destroyed one.
  const json agreements = context.pack.value("agreements", json::object());
  for (const auto& [language, file] : agreements.items()) {
    const std::optional<std::string> text = ReadText(context.sources / file.get<std::string>());
    if (!text) return "cannot read " + file.get<std::string>();
    const std::string key = PackKeys::Agreement(language);
    // Agreements go into their language's group in each case, the rollback language included.
    if (!context.out.Add(key, "text", "texts/" + key + ".txt", *text, PackKeys::LanguageGroup(language))) {
      return "cannot write " + key;
    }
  }
  return {};
}

std::string WriteTemplates(PackContext& context) {
  // The keys are registered exactly as the pack spells them, without going through PackKeys.
  for (const json& key : context.pack.value("templates", json::array())) context.out.Template(key.get<std::string>());
  return {};
}

}  // namespace qylvane::content
