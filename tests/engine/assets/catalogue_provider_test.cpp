/*
 * Runs a catalogue-backed asset provider against real files in a temporary content directory. The
 * fixture writes the files, each test writes a catalog.json and opens a provider on it, and
 * requests return handles that stay pending until the runtime's main-thread queue is drained.
 * Tests therefore follow one order: request, attach callbacks, drain, then read status, result and
 * error. Between them they pin down how keys map to files, which catalogues and entries are
 * refused, how failures are reported, and what happens when a handle or the provider goes away
 * with a load still pending.
 */
#include "engine/assets/catalogue_provider.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "engine/assets/asset_system.h"
#include "engine/assets/text_asset.h"
#include "engine/audio/cue_sheet_data.h"
#include "engine/backend/sdl/sdl_image_decoder.h"
#include "engine/core/runtime.h"
#include "engine/render/sprite.h"
#include "tests/engine/assets/content_dir.h"

namespace {

using engine::AsyncStatus;
using engine::CatalogueProvider;
using engine::CueSheetData;
using engine::Sprite;
using engine::TextAsset;

// A 44-byte RIFF header and four 16-bit mono samples.
std::string TinyWav() {
  std::string wav;
  // RIFF stores its numbers little-endian, so the bytes are pushed lowest first by shifting, which
  // gives the same file whatever the byte order of the host.
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) wav.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  auto u16 = [&](uint16_t v) {
    for (int i = 0; i < 2; ++i) wav.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  wav += "RIFF";
  // The RIFF size leaves out the first 8 bytes (the tag and this field): 44 header bytes + 8 data
  // bytes - 8 = 44.
  u32(36 + 8);
  wav += "WAVEfmt ";
  // The format chunk is 16 bytes long: format 1 (PCM), 1 channel, 44100 samples per second, 88200
  // bytes per second, 2 bytes per frame and 16 bits per sample. These depend on each other, so
  // changing the channel count or sample width means changing the byte rate and frame size too.
  u32(16);
  u16(1);
  u16(1);
  u32(44100);
  u32(44100 * 2);
  u16(2);
  u16(16);
  wav += "data";
  // Four samples of 2 bytes each. Adding a sample to the loop below means raising this and the
  // RIFF size above by 2.
  u32(8);
  // 0xfc18 is the 16-bit two's complement form of -1000, so the wave goes 0, 1000, -1000, 0.
  for (uint16_t s : {0, 1000, 0xfc18, 0}) u16(s);
  return wav;
}

// A 2x3 PNG whose pixel (x, y) is (10x, 20y, 7, 255 - x - y), written through SDL_image.
void WriteTinyPng(const std::filesystem::path& path) {
  // RGBA32 names the byte order in memory, R then G then B then A, on any host, which is what lets
  // the pixels be copied as plain byte arrays below.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 2, 3, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(surface, nullptr) << SDL_GetError();
  for (int y = 0; y < 3; ++y) {
    // Rows are stepped by pitch and not by 2 * 4, because SDL may pad the end of a row.
    auto* row = static_cast<uint8_t*>(surface->pixels) + y * surface->pitch;
    for (int x = 0; x < 2; ++x) {
      uint8_t px[4] = {static_cast<uint8_t>(10 * x), static_cast<uint8_t>(20 * y), 7,
                       static_cast<uint8_t>(255 - x - y)};
      std::memcpy(row + 4 * x, px, 4);
    }
  }
  // The images directory doesn't exist yet when SetUp calls this, and saving a PNG doesn't create
  // it.
  std::filesystem::create_directories(path.parent_path());
  ASSERT_EQ(IMG_SavePNG(surface, path.string().c_str()), 0) << IMG_GetError();
  SDL_FreeSurface(surface);
}

// Gives each test a fresh runtime, log sink and content directory with the same set of files. No
// catalog.json is written here; a test gets one by calling Open or OpenStandard, or by writing its
// own.
class CatalogueProviderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    runtime.log().SetStderr(false);
    // The sink has to be attached before a provider is opened, since rejected entries are already
    // in the log when Open returns.
    runtime.log().AddSink(log);
    content.WriteContent("charts/intro.json", "{\"notes\":[]}");
    content.WriteContent("music/intro.wav", TinyWav());
    WriteTinyPng(content.dir() / "images/disc.png");
    // This lands beside the content directory, one level up, so "../secret.txt" names a file that
    // really exists. A load that followed such a path would succeed and the test would notice.
    content.Write(content.outside() / "secret.txt", "outside");
    content.WriteContent("plain.txt", "plain");
    content.WriteContent("other.txt", "other");
  }

  // Opens the directory with these entries (a JSON array's inner text).
  std::unique_ptr<CatalogueProvider> Open(const std::string& entries) {
    // Overwrites any earlier catalog.json, so a test can open several catalogues in turn.
    content.WriteContent("catalog.json", "{\"entries\": [" + entries + "]}");
    auto opened = CatalogueProvider::Open(content.dir());
    // ASSERT macros can't be used in a function that returns a value, so the failure is recorded
    // and null is returned. Callers check the pointer with ASSERT_TRUE before using it.
    if (!opened) {
      ADD_FAILURE() << opened.error();
      return nullptr;
    }
    return std::move(opened).value();
  }
  // One entry for each built-in type the tests load, plus a second text entry, spread over three
  // groups. "predownload" holds two entries, which lets the download tests address a group as well
  // as a single key.
  std::unique_ptr<CatalogueProvider> OpenStandard() {
    return Open(
        R"({"key": "chart.intro", "type": "text", "file": "charts/intro.json", "group": "predownload", "size": 12},
                 {"key": "music.intro", "type": "cueSheet", "file": "music/intro.wav", "group": "predownload", "size": 52},
                 {"key": "disc.01", "type": "sprite", "file": "images/disc.png", "group": "discs", "size": 90},
                 {"key": "plain", "type": "text", "file": "plain.txt", "group": "misc", "size": 5})");
  }
  // Runs the work queued for the main thread. Handles settle here, so a status read before this
  // call is still None.
  void Drain() { runtime.mainThread().Drain(); }

  engine::Runtime runtime;
  // Sprites decode as on the desktop.
  bool decoderInstalled = (engine::InstallSdlImageDecoder(), true);
  // Shared with the runtime's log, so tests can search the captured messages after opening a
  // provider.
  std::shared_ptr<engine::CapturingLogSink> log = std::make_shared<engine::CapturingLogSink>();
  engine::testing_assets::ContentDir content;
};

// Three loads of different types are queued together and one drain settles them all. The results
// carry the catalogue key as their name, not the file path.
TEST_F(CatalogueProviderTest, TextSpriteAndCueSheetEntriesLoadTheirFilesUnderTheirKeys) {
  auto provider = OpenStandard();
  ASSERT_TRUE(provider);
  auto text = provider->LoadAsset<TextAsset>("chart.intro");
  auto sprite = provider->LoadAsset<Sprite>("disc.01");
  auto sheet = provider->LoadAsset<CueSheetData>("music.intro");
  Drain();

  ASSERT_EQ(text.Status(), AsyncStatus::Succeeded) << text.Error();
  EXPECT_EQ(text.Result()->name, "chart.intro");
  EXPECT_EQ(text.Result()->bytes, "{\"notes\":[]}");

  ASSERT_EQ(sprite.Status(), AsyncStatus::Succeeded) << sprite.Error();
  const Sprite& s = *sprite.Result();
  EXPECT_EQ(s.name, "disc.01");
  EXPECT_EQ(s.width, 2);
  EXPECT_EQ(s.height, 3);
  // The entry says nothing about scale, so this is the value a sprite gets without one.
  EXPECT_EQ(s.pixelsPerUnit, 100.0f);
  ASSERT_EQ(s.pixels.size(), 2u * 3u * 4u);
  // Pixels are packed row by row without padding: (y * width + x) * 4 = (2 * 2 + 1) * 4 = 20. The
  // bytes there follow WriteTinyPng's formula: 10 * 1, 20 * 2, 7 and 255 - 1 - 2 = 252. Picking a
  // pixel with x and y both non-zero and different catches swapped axes and flipped rows.
  const size_t at = (2 * 2 + 1) * 4;  // x 1, y 2
  EXPECT_EQ(std::vector<uint8_t>(s.pixels.begin() + at, s.pixels.begin() + at + 4),
            (std::vector<uint8_t>{10, 40, 7, 252}));

  ASSERT_EQ(sheet.Status(), AsyncStatus::Succeeded) << sheet.Error();
  EXPECT_EQ(sheet.Result()->name, "music.intro");
  const std::string wav = TinyWav();
  // The cue sheet keeps the file's bytes unchanged, header included; nothing is decoded at load
  // time.
  EXPECT_EQ(sheet.Result()->bytes, std::vector<unsigned char>(wav.begin(), wav.end()));
  // The handles have different result types, so they are looped over through their common base,
  // which still exposes status and progress.
  for (auto* handle : std::initializer_list<engine::AsyncHandleBase*>{&text, &sprite, &sheet}) {
    EXPECT_TRUE(handle->IsDone());
    EXPECT_EQ(handle->PercentComplete(), 1.0f);
  }
}

// Callers may rely on finishing their own statement before a callback runs, even when the outcome
// is already known. The counter is checked before and after each drain, for a pending load, a
// finished one and a failed one.
TEST_F(CatalogueProviderTest, ACompletionNeverRunsInsideTheCallThatAskedForIt) {
  auto provider = OpenStandard();
  ASSERT_TRUE(provider);
  int calls = 0;
  auto handle = provider->LoadAsset<TextAsset>("plain");
  handle.Completed([&](const engine::AssetHandle<TextAsset>& done) {
    ++calls;
    EXPECT_EQ(done.Result()->bytes, "plain");
  });
  EXPECT_FALSE(handle.IsDone());
  EXPECT_EQ(handle.Status(), AsyncStatus::None);
  EXPECT_EQ(calls, 0);
  Drain();
  EXPECT_EQ(calls, 1);

  // Already complete: the callback still waits for the queue.
  handle.Completed([&](const engine::AssetHandle<TextAsset>&) { ++calls; });
  // Still 1: attaching to a finished handle queues the callback instead of calling it on the spot.
  EXPECT_EQ(calls, 1);
  Drain();
  EXPECT_EQ(calls, 2);

  // Failures too.
  auto missing = provider->LoadAsset<TextAsset>("missing");
  missing.Completed([&](const engine::AssetHandle<TextAsset>&) { ++calls; });
  EXPECT_EQ(calls, 2);
  Drain();
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(missing.Status(), AsyncStatus::Failed);
}

TEST_F(CatalogueProviderTest, KeysThatAreMissingOrShapedLikePathsLoadAsFailed) {
  // A catalogue key that looks like a file, so that joining keys into paths would find something.
  auto provider = Open(R"({"key": "plain.txt", "type": "text", "file": "other.txt"})");
  ASSERT_TRUE(provider);
  // Several of these would reach an existing file if the key were joined to the content path, such
  // as "images/disc.png" and "./plain.txt". The one with an embedded NUL is 11 characters long (9
  // + NUL + x); code that treated it as a C string would cut it to "plain.txt", which is a real
  // key. The explicit length is needed to keep the part after the NUL.
  const std::string keys[] = {"missing",
                              "../secret.txt",
                              "../content/plain.txt",
                              "./plain.txt",
                              "images/disc.png",
                              "..",
                              "",
                              std::string("plain.txt\0x", 11),
                              "sub\\plain.txt"};
  for (const std::string& key : keys) {
    auto handle = provider->LoadAsset<TextAsset>(key);
    Drain();
    EXPECT_EQ(handle.Status(), AsyncStatus::Failed) << key;
    EXPECT_EQ(handle.Result(), nullptr) << key;
    EXPECT_FALSE(handle.Error().empty()) << key;
  }
  // The key spells the name of one file but its entry points at another. Getting "other" back
  // shows that the catalogue decides, not the key's text.
  auto real = provider->LoadAsset<TextAsset>("plain.txt");
  Drain();
  ASSERT_EQ(real.Status(), AsyncStatus::Succeeded);
  EXPECT_EQ(real.Result()->bytes, "other");
}

TEST_F(CatalogueProviderTest, EntriesWhoseFileLeavesTheDirectoryAreRejectedAndTheRestStillLoads) {
  // The link's own path looks harmless and lies within the directory; only resolving it reveals
  // that its target is outside.
  std::filesystem::create_symlink(content.outside() / "secret.txt", content.dir() / "link.txt");
  // "deep" goes down into charts and then up twice, ending one level above the content directory.
  // The raw string leaves the JSON escape intact, so "backslash" is parsed as ..\secret.txt.
  auto provider = Open(R"({"key": "up", "type": "text", "file": "../secret.txt"},
                          {"key": "deep", "type": "text", "file": "charts/../../secret.txt"},
                          {"key": "absolute", "type": "text", "file": "/etc/hostname"},
                          {"key": "backslash", "type": "text", "file": "..\\secret.txt"},
                          {"key": "nofile", "type": "text", "file": ""},
                          {"key": "link", "type": "text", "file": "link.txt"},
                          {"key": "plain", "type": "text", "file": "plain.txt"})");
  // One bad entry costs only itself: the catalogue still opens, unlike the malformed ones that
  // give no provider at all.
  ASSERT_TRUE(provider);
  EXPECT_TRUE(log->ContainsSubstring("Content catalogue entry `up` is rejected"));
  // A rejected key still fails through its handle after a drain, with an error that names it.
  for (const char* key : {"up", "deep", "absolute", "backslash", "nofile", "link"}) {
    auto handle = provider->LoadAsset<TextAsset>(key);
    Drain();
    EXPECT_EQ(handle.Status(), AsyncStatus::Failed) << key;
    EXPECT_NE(handle.Error().find(key), std::string::npos) << handle.Error();
  }
  auto plain = provider->LoadAsset<TextAsset>("plain");
  Drain();
  EXPECT_EQ(plain.Status(), AsyncStatus::Succeeded);
}

// Each case breaks one rule of the catalogue format and names the part of the message that must
// point to it. Entry numbers count from 0, so the duplicate key is reported against entry 1, the
// second occurrence.
TEST_F(CatalogueProviderTest, AMalformedCatalogueIsAClearErrorAndNoProvider) {
  struct Case {
    const char* text;
    const char* reason;
  };
  // Absent and wrongly typed keys share one message. The 64-digit sha256 has the right length and
  // fails only because its letters are upper case.
  const Case cases[] = {
      {"", "not valid JSON"},
      {"{\"entries\": [", "not valid JSON"},
      {"[]", "the top level is not an object"},
      {"{}", "\"entries\" is missing or not an array"},
      {"{\"entries\": {}}", "\"entries\" is missing or not an array"},
      {"{\"entries\": [3]}", "entry 0: not an object"},
      {"{\"entries\": [{\"type\": \"text\", \"file\": \"a\"}]}", "entry 0: \"key\" is missing"},
      {"{\"entries\": [{\"key\": 5, \"type\": \"text\", \"file\": \"a\"}]}", "entry 0: \"key\" is missing"},
      {"{\"entries\": [{\"key\": \"a\", \"file\": \"a\"}]}", "entry 0: \"type\" is missing"},
      {"{\"entries\": [{\"key\": \"a\", \"type\": \"text\"}]}", "entry 0: \"file\" is missing"},
      {"{\"entries\": [{\"key\": \"a\", \"type\": \"text\", \"file\": \"a\", \"size\": -1}]}",
       "entry 0: \"size\" is not a non-negative integer"},
      {"{\"entries\": [{\"key\": \"a\", \"type\": \"text\", \"file\": \"a\", \"size\": \"9\"}]}",
       "entry 0: \"size\" is not a non-negative integer"},
      {"{\"entries\": [{\"key\": \"a\", \"type\": \"text\", \"file\": \"a\", \"group\": 1}]}",
       "entry 0: \"group\" is not a string"},
      {"{\"entries\": [{\"key\": \"a\", \"type\": \"text\", \"file\": \"a\", \"sha256\": 7}]}",
       "entry 0: \"sha256\" is not 64 lowercase hex digits"},
      {"{\"entries\": [{\"key\": \"a\", \"type\": \"text\", \"file\": \"a\", \"sha256\": \"abc\"}]}",
       "entry 0: \"sha256\" is not 64 lowercase hex digits"},
      {"{\"entries\": [{\"key\": \"a\", \"type\": \"text\", \"file\": \"a\", \"sha256\": "
       "\"BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD\"}]}",
       "entry 0: \"sha256\" is not 64 lowercase hex digits"},
      {"{\"entries\": [{\"key\": \"a\", \"type\": \"text\", \"file\": \"a\"}, {\"key\": \"a\", \"type\": \"text\", "
       "\"file\": \"b\"}]}",
       "entry 1: the key `a` appears twice"},
  };
  for (const Case& c : cases) {
    content.WriteContent("catalog.json", c.text);
    auto opened = CatalogueProvider::Open(content.dir());
    ASSERT_FALSE(opened.ok()) << c.text;
    const std::string& error = opened.error();
    // Both parts are matched as substrings, which leaves the rest of the message free to change.
    EXPECT_NE(error.find("catalog.json is malformed: "), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  // A catalogue that isn't there is reported differently from one that is there but can't be
  // parsed.
  std::filesystem::remove(content.dir() / "catalog.json");
  auto missing = CatalogueProvider::Open(content.dir());
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().find("cannot be read"), std::string::npos);
}

// Covers four ways a well-formed entry can fail at load time: undecodable image data, an empty
// audio file, a file that doesn't exist, and a request for a type other than the entry's. None of
// them stops the provider from opening.
TEST_F(CatalogueProviderTest, BrokenFilesAndWrongTypesFailWithTheKeyInTheError) {
  content.WriteContent("broken.png", "not a png at all");
  content.WriteContent("empty.wav", "");
  auto provider = Open(R"({"key": "broken", "type": "sprite", "file": "broken.png"},
                          {"key": "silent", "type": "cueSheet", "file": "empty.wav"},
                          {"key": "gone", "type": "text", "file": "gone.txt"},
                          {"key": "plain", "type": "text", "file": "plain.txt"})");
  ASSERT_TRUE(provider);
  auto broken = provider->LoadAsset<Sprite>("broken");
  auto silent = provider->LoadAsset<CueSheetData>("silent");
  auto gone = provider->LoadAsset<TextAsset>("gone");
  auto asSprite = provider->LoadAsset<Sprite>("plain");
  Drain();
  for (auto* handle : std::initializer_list<engine::AsyncHandleBase*>{&broken, &silent, &gone, &asSprite}) {
    EXPECT_EQ(handle->Status(), AsyncStatus::Failed) << handle->Key();
    // The key is looked for inside backticks, so a bare word elsewhere in the message doesn't
    // count.
    EXPECT_NE(handle->Error().find("`" + handle->Key() + "`"), std::string::npos) << handle->Error();
  }
  EXPECT_EQ(asSprite.Result(), nullptr);
  // For a type mismatch the error also states the type the catalogue gives, here text where a
  // Sprite was asked for.
  EXPECT_NE(asSprite.Error().find("of type `text`"), std::string::npos) << asSprite.Error();
}

// An entry's type string selects the loader, so a type unknown to the provider can be added by
// registering one. The entry has no file, which is accepted here although a text entry with an
// empty file is refused.
TEST_F(CatalogueProviderTest, TemplateEntriesLoadThroughTheLoaderRegisteredForTheirType) {
  struct Widget {
    std::string made;
  };
  auto provider = Open(R"({"key": "popup.window", "type": "template", "file": "", "group": "ui"})");
  ASSERT_TRUE(provider);
  // Opening succeeds without a loader for the type; the lack of one shows only when the entry is
  // loaded.
  auto before = provider->LoadAsset<Widget>("popup.window");
  Drain();
  EXPECT_EQ(before.Status(), AsyncStatus::Failed);
  EXPECT_NE(before.Error().find("`template`, which has no loader"), std::string::npos) << before.Error();

  // The loader receives the entry's key and its bytes, which are empty because no file is named.
  // It returns the object wrapped in AnyAsset, and LoadAsset<Widget> gets it back as a Widget.
  provider->RegisterLoader("template", [](const engine::AssetSource& source) {
    EXPECT_TRUE(source.bytes.empty());
    return engine::Result<engine::AnyAsset>::Success(
        engine::AnyAsset::Of(std::make_shared<Widget>(Widget{source.key})));
  });
  // The earlier failure isn't remembered: a new request for the same key uses the loader
  // registered since.
  auto after = provider->LoadAsset<Widget>("popup.window");
  Drain();
  ASSERT_EQ(after.Status(), AsyncStatus::Succeeded) << after.Error();
  EXPECT_EQ(after.Result()->made, "popup.window");
}

// The size query takes a group name or a single key. The sizes written in the catalogue aren't
// what it returns: the predownload entries declare 12 + 52 bytes, yet the answer is 0 as nothing
// needs fetching.
TEST_F(CatalogueProviderTest, DownloadSizesOfLocalContentAreZeroAndUnknownNamesFail) {
  auto provider = OpenStandard();
  ASSERT_TRUE(provider);
  auto group = provider->GetDownloadSize("predownload");
  auto key = provider->GetDownloadSize("disc.01");
  auto unknown = provider->GetDownloadSize("predownload_en");
  EXPECT_FALSE(group.IsDone());
  Drain();
  EXPECT_EQ(group.Status(), AsyncStatus::Succeeded);
  EXPECT_EQ(group.Result(), 0);
  EXPECT_EQ(key.Status(), AsyncStatus::Succeeded);
  EXPECT_EQ(key.Result(), 0);
  EXPECT_EQ(unknown.Status(), AsyncStatus::Failed);

  auto clear = provider->ClearDependencyCache("chart.intro");
  auto download = provider->DownloadDependencies("predownload");
  auto downloadUnknown = provider->DownloadDependencies("predownload_en");
  auto check = provider->CheckForCatalogueUpdates();
  Drain();
  EXPECT_EQ(clear.Status(), AsyncStatus::Succeeded);
  EXPECT_TRUE(clear.Result());
  EXPECT_EQ(download.Status(), AsyncStatus::Succeeded);
  // Nothing to download counts as complete, so progress is 1 and not 0.
  EXPECT_EQ(download.GetDownloadStatus().Percent(), 1.0f);
  EXPECT_EQ(downloadUnknown.Status(), AsyncStatus::Failed);
  EXPECT_EQ(check.Status(), AsyncStatus::Succeeded);
  EXPECT_TRUE(check.Result().empty()) << "local content has no remote catalogue";
  // Clearing the cache for a key leaves its local file in place, so it loads again.
  auto again = provider->LoadAsset<TextAsset>("chart.intro");
  Drain();
  EXPECT_EQ(again.Status(), AsyncStatus::Succeeded);
}

TEST_F(CatalogueProviderTest, TheInternalIdHookRewritesTheFileAndStaysInsideTheDirectory) {
  auto provider = Open(R"({"key": "plain", "type": "text", "file": "plain.txt"},
                          {"key": "other", "type": "text", "file": "other.txt"})");
  ASSERT_TRUE(provider);
  // The hook receives the entry's file, not its key. It is applied once: plain.txt becomes
  // other.txt and stops there, otherwise "plain" would go on to ../secret.txt and fail.
  provider->SetInternalIdTransform([](const std::string& id) {
    if (id == "plain.txt") return std::string("other.txt");
    if (id == "other.txt") return std::string("../secret.txt");
    return id;
  });
  auto plain = provider->LoadAsset<TextAsset>("plain");
  auto other = provider->LoadAsset<TextAsset>("other");
  Drain();
  ASSERT_EQ(plain.Status(), AsyncStatus::Succeeded);
  // The name stays the key even though the bytes come from another file.
  EXPECT_EQ(plain.Result()->name, "plain");
  EXPECT_EQ(plain.Result()->bytes, "other");
  // The entry itself was acceptable; it is the hook's answer that leaves the directory, so the
  // check has to cover the rewritten path.
  EXPECT_EQ(other.Status(), AsyncStatus::Failed);
  EXPECT_EQ(other.Result(), nullptr);
}

// Releasing a handle withdraws its pending callback, so the reference captured by the lambda isn't
// used when the queue runs later.
TEST_F(CatalogueProviderTest, AHandleReleasedBeforeItsLoadRanGetsNoCallbackAndNoObject) {
  auto provider = OpenStandard();
  ASSERT_TRUE(provider);
  bool called = false;
  auto handle = provider->LoadAsset<TextAsset>("plain");
  handle.Completed([&](const engine::AssetHandle<TextAsset>&) { called = true; });
  handle.Release();
  // A second release of the same handle is expected to do nothing.
  handle.Release();
  EXPECT_FALSE(handle.IsValid());
  Drain();
  EXPECT_FALSE(called);
  EXPECT_EQ(handle.Result(), nullptr);
}

TEST_F(CatalogueProviderTest, LoadsOfAProviderDestroyedBeforeTheyRanFailInsteadOfWaitingForever) {
  auto provider = OpenStandard();
  ASSERT_TRUE(provider);
  bool called = false;
  auto handle = provider->LoadAsset<TextAsset>("plain");
  // The flag becomes true only if the callback runs and sees Failed, so one check covers both.
  handle.Completed([&](const engine::AssetHandle<TextAsset>& done) { called = done.Status() == AsyncStatus::Failed; });
  // The queued load outlives the provider. Draining must still settle the handle, or code waiting
  // on its callback would hang.
  provider.reset();
  Drain();
  EXPECT_TRUE(called);
}

TEST_F(CatalogueProviderTest, TheAssetSystemServesTheInstalledProviderAndFailsLoadsWithoutOne) {
  auto& assets = runtime.Get<engine::AssetSystem>();
  // With nothing installed, provider() still returns something that can be called, and the load
  // fails through its handle after a drain like other failures.
  auto none = assets.provider().LoadAsset<TextAsset>("plain");
  Drain();
  EXPECT_EQ(none.Status(), AsyncStatus::Failed);

  // The asset system takes over the provider, and later calls to provider() reach it.
  assets.SetProvider(OpenStandard());
  auto plain = assets.provider().LoadAsset<TextAsset>("plain");
  Drain();
  EXPECT_EQ(plain.Status(), AsyncStatus::Succeeded);
}

}  // namespace
