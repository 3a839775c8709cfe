// Content downloaded from the local game server's resource address: the catalogue's update check and
// update, group downloads streamed into the cache with their progress, loads of files not cached yet,
// a download killed mid-file and resumed, wrong and corrupt files refused and fetched again, and every
// group of the built demo pack.
#include "engine/assets/remote_content_provider.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/assets/text_asset.h"
#include "engine/core/frame_loop.h"
#include "engine/core/runtime.h"
#include "engine/testing/killed_child.h"
#include "engine/testing/test_world.h"
#include "tests/engine/assets/remote_content_folder.h"
#include "tests/support/frame_pump.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing_assets::NoiseBytes;
using testing_assets::NoiseText;
using testing_assets::RemoteContentFolder;
using testing_assets::ServedFile;

constexpr std::size_t kBigSize = 24 * 1024 * 1024;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::vector<ServedFile> DemoFiles() {
  return {
      {"chart.a", "text", "charts/a.json", "predownload", R"({"notes": [1, 2, 3]})"},
      // Another key over the same bytes: one download serves both.
      {"chart.a.copy", "text", "charts/a_copy.json", "predownload", R"({"notes": [1, 2, 3]})"},
      {"text.spaced", "text", "texts/with space & more.txt", "predownload", "spaced out"},
      // Text, so that the server's one-off answers (JSON) can carry a spoilt copy.
      {"music.mid", "cueSheet", "music/mid.ogg", "predownload", NoiseText(600 * 1024, 7)},
      {"music.big", "cueSheet", "music/big.ogg", "big", NoiseBytes(kBigSize, 11)},
      {"PopupWindow", "template", "", "predownload", ""},
  };
}

class RemoteContentTest : public ::testing::Test {
 protected:
  RemoteContentTest() : folder(DemoFiles()) {}

  std::unique_ptr<RemoteContentProvider> Open() {
    auto opened = RemoteContentProvider::Open({folder.ResourceUrl(), folder.cacheDir()});
    EXPECT_TRUE(opened.ok()) << opened.error();
    return opened.ok() ? std::move(opened).value() : nullptr;
  }

  template <class Handle>
  bool Wait(const Handle& handle) {
    return qylvane::testing::StepUntil(
        world, [&] { return handle.IsDone(); }, std::chrono::seconds(60));
  }

  // The update check and the update, as the start scene runs them.
  void Update(RemoteContentProvider& provider) {
    auto check = provider.CheckForCatalogueUpdates();
    ASSERT_TRUE(Wait(check));
    ASSERT_EQ(check.Status(), AsyncStatus::Succeeded) << check.Error();
    auto update = provider.UpdateCatalogues(check.Result());
    ASSERT_TRUE(Wait(update));
    ASSERT_EQ(update.Status(), AsyncStatus::Succeeded) << update.Error();
  }

  std::string Cached(const RemoteContentProvider& provider, const std::string& key) {
    return ReadAll(provider.cache().FilePath(RemoteContentFolder::Sha(folder.File(key))));
  }

  std::string Load(RemoteContentProvider& provider, const std::string& key) {
    auto handle = provider.LoadAsset<TextAsset>(key);
    EXPECT_TRUE(Wait(handle));
    EXPECT_EQ(handle.Status(), AsyncStatus::Succeeded) << key << ": " << handle.Error();
    return handle.Result() ? std::string(handle.Result()->bytes.begin(), handle.Result()->bytes.end()) : "";
  }

  testing::TestWorld world;
  RemoteContentFolder folder;
};

TEST_F(RemoteContentTest, TheUpdateCheckFindsANewRemoteCatalogueAndTheUpdateKeepsItForTheNextStart) {
  auto provider = Open();
  ASSERT_TRUE(provider);
  EXPECT_TRUE(provider->catalogue().entries().empty()) << "nothing before the first update";
  auto first = provider->CheckForCatalogueUpdates();
  ASSERT_TRUE(Wait(first));
  EXPECT_EQ(first.Result(), std::vector<std::string>{RemoteContentProvider::kCatalogueId});
  ASSERT_NO_FATAL_FAILURE(Update(*provider));
  EXPECT_TRUE(provider->catalogue().Find("chart.a"));
  auto again = provider->CheckForCatalogueUpdates();
  ASSERT_TRUE(Wait(again));
  EXPECT_TRUE(again.Result().empty());

  // The next start reads the catalogue it kept, and finds nothing new until the remote one changes.
  provider.reset();
  provider = Open();
  ASSERT_TRUE(provider && provider->catalogue().Find("chart.a"));
  auto kept = provider->CheckForCatalogueUpdates();
  ASSERT_TRUE(Wait(kept));
  EXPECT_TRUE(kept.Result().empty());
  folder.files().push_back({"chart.new", "text", "charts/new.json", "predownload", "new"});
  folder.Publish();
  ASSERT_NO_FATAL_FAILURE(Update(*provider));
  EXPECT_EQ(Load(*provider, "chart.new"), "new");
}

// A remote catalogue that does not match its hash, or is not a catalogue, leaves the one in use.
TEST_F(RemoteContentTest, AnUpdateToAMalformedOrMismatchedCatalogueFailsAndKeepsTheOneInUse) {
  auto provider = Open();
  ASSERT_TRUE(provider);
  ASSERT_NO_FATAL_FAILURE(Update(*provider));
  const std::string kept = ReadAll(folder.cacheDir() / "catalog.json");
  struct Case {
    const char* name;
    std::string text;
    std::string hash;
    const char* error;
  };
  const Case cases[] = {
      {"not a catalogue", "{\"entries\": 3}", "", "malformed"},
      {"another hash", "{\"entries\": []}", std::string(64, 'a'), "does not match"},
      {"no hash at all", "{\"entries\": []}", "not a hash", "does not hold a SHA-256"},
  };
  for (const Case& c : cases) {
    folder.PublishCatalogue(c.text, c.hash);
    auto update = provider->UpdateCatalogues({RemoteContentProvider::kCatalogueId});
    ASSERT_TRUE(Wait(update)) << c.name;
    EXPECT_EQ(update.Status(), AsyncStatus::Failed) << c.name;
    EXPECT_NE(update.Error().find(c.error), std::string::npos) << c.name << ": " << update.Error();
    EXPECT_TRUE(provider->catalogue().Find("chart.a")) << c.name;
    EXPECT_EQ(ReadAll(folder.cacheDir() / "catalog.json"), kept) << c.name;
  }
  auto unknown = provider->UpdateCatalogues({"another"});
  ASSERT_TRUE(Wait(unknown));
  EXPECT_EQ(unknown.Status(), AsyncStatus::Failed);
}

TEST_F(RemoteContentTest, AGroupDownloadsEachDistinctFileOnceWithBytesHeldOfTotalAndThenLoadsFromTheCache) {
  auto provider = Open();
  ASSERT_TRUE(provider);
  ASSERT_NO_FATAL_FAILURE(Update(*provider));
  const std::int64_t distinct =
      static_cast<std::int64_t>(folder.File("chart.a").bytes.size() + folder.File("text.spaced").bytes.size() +
                                folder.File("music.mid").bytes.size());
  auto size = provider->GetDownloadSize("predownload");
  ASSERT_TRUE(Wait(size));
  EXPECT_EQ(size.Result(), distinct);

  auto download = provider->DownloadDependencies("predownload");
  std::int64_t last = -1;
  bool monotonic = true;
  std::set<std::int64_t> totals;
  ASSERT_TRUE(qylvane::testing::StepUntil(world, [&] {
    const DownloadStatus status = download.GetDownloadStatus();
    monotonic &= status.downloadedBytes >= last;
    last = status.downloadedBytes;
    if (status.totalBytes != 0) totals.insert(status.totalBytes);
    return download.IsDone();
  }));
  ASSERT_EQ(download.Status(), AsyncStatus::Succeeded) << download.Error();
  EXPECT_TRUE(monotonic);
  EXPECT_EQ(totals, std::set<std::int64_t>{distinct});
  EXPECT_EQ(download.GetDownloadStatus().downloadedBytes, distinct);
  EXPECT_EQ(download.PercentComplete(), 1.0f);
  for (const char* key : {"chart.a", "chart.a.copy", "text.spaced", "music.mid"}) {
    EXPECT_TRUE(Cached(*provider, key) == folder.File(key).bytes) << key;
  }
  auto after = provider->GetDownloadSize("predownload");
  ASSERT_TRUE(Wait(after));
  EXPECT_EQ(after.Result(), 0);

  // From the cache now: the server would refuse the next request for it.
  folder.server().FailNext("/resources/charts/a.json", 500);
  EXPECT_EQ(Load(*provider, "chart.a.copy"), folder.File("chart.a").bytes);
  EXPECT_EQ(Load(*provider, "chart.a"), folder.File("chart.a").bytes);
}

TEST_F(RemoteContentTest, ALoadOfAFileNotCachedYetDownloadsItUnderItsEscapedPath) {
  auto provider = Open();
  ASSERT_TRUE(provider);
  ASSERT_NO_FATAL_FAILURE(Update(*provider));
  EXPECT_EQ(Load(*provider, "text.spaced"), "spaced out");
  EXPECT_EQ(folder.server().LastRequest().path, "/resources/texts/with%20space%20%26%20more.txt");
  EXPECT_TRUE(provider->cache().Has(RemoteContentFolder::Sha(folder.File("text.spaced")), 10));

  auto missing = provider->LoadAsset<TextAsset>("chart.none");
  auto unknownGroup = provider->DownloadDependencies("predownload_xx");
  ASSERT_TRUE(Wait(missing) && Wait(unknownGroup));
  EXPECT_EQ(missing.Status(), AsyncStatus::Failed);
  EXPECT_EQ(unknownGroup.Status(), AsyncStatus::Failed);
}

// The game is killed while a file downloads; at the next start what reached the disk is kept, the rest
// is asked for with a range, and the file ends whole and checked.
TEST_F(RemoteContentTest, ADownloadKilledMidFileResumesWithARangeAndEndsWithTheRightBytes) {
  {
    auto provider = Open();
    ASSERT_TRUE(provider);
    ASSERT_NO_FATAL_FAILURE(Update(*provider));
  }
  const std::string sha = RemoteContentFolder::Sha(folder.File("music.big"));
  const RemoteContentSettings settings{folder.ResourceUrl(), folder.cacheDir()};
  auto killed = testing::RunThenKill([settings, sha] {
    // Never destroyed: the kill ends the process mid-download, as a crash would.
    auto* runtime = new Runtime;
    runtime->log().SetStderr(false);
    auto* provider = RemoteContentProvider::Open(settings).value().release();
    new AsyncHandle<bool>(provider->DownloadDependencies("big"));
    FrameLoop& loop = runtime->Get<FrameLoop>();
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < giveUp) {
      loop.RunFrame();
      const std::int64_t held = provider->cache().PartialSize(sha);
      if (held > 0 && held < static_cast<std::int64_t>(kBigSize)) return;
    }
  });
  ASSERT_TRUE(killed) << killed.error();

  auto provider = Open();
  ASSERT_TRUE(provider);
  const std::int64_t kept = provider->cache().PartialSize(sha);
  ASSERT_GT(kept, 0) << "the kill came before any byte reached the disk";
  ASSERT_LT(kept, static_cast<std::int64_t>(kBigSize)) << "the download was not cut off";
  EXPECT_FALSE(provider->cache().Has(sha, kBigSize)) << "no entry under the final name";
  auto due = provider->GetDownloadSize("big");
  ASSERT_TRUE(Wait(due));
  EXPECT_EQ(due.Result(), static_cast<std::int64_t>(kBigSize) - kept);

  auto download = provider->DownloadDependencies("big");
  ASSERT_TRUE(Wait(download));
  ASSERT_EQ(download.Status(), AsyncStatus::Succeeded) << download.Error();
  EXPECT_EQ(folder.server().LastRequest().Header("Range"), "bytes=" + std::to_string(kept) + "-");
  const std::string bytes = ReadAll(provider->cache().FilePath(sha));
  EXPECT_EQ(bytes.size(), kBigSize);
  EXPECT_TRUE(bytes == folder.File("music.big").bytes);
  EXPECT_EQ(Sha256::HexOf(AsBytes(bytes)), sha);
  EXPECT_EQ(provider->cache().PartialSize(sha), 0);
}

// A reply of the right size but the wrong bytes, a cached file spoilt on disk, and kept bytes of a
// cut-off download that are not the file's: each is refused, never handed on, and fetched again.
TEST_F(RemoteContentTest, AWrongOrCorruptFileIsRefusedAndFetchedAgain) {
  auto provider = Open();
  ASSERT_TRUE(provider);
  ASSERT_NO_FATAL_FAILURE(Update(*provider));
  const ServedFile& mid = folder.File("music.mid");
  const std::string sha = RemoteContentFolder::Sha(mid);

  folder.server().FailNext("/resources/music/mid.ogg", 200, NoiseText(mid.bytes.size(), 99));
  auto wrong = provider->DownloadDependencies("music.mid");
  ASSERT_TRUE(Wait(wrong));
  EXPECT_EQ(wrong.Status(), AsyncStatus::Failed);
  EXPECT_NE(wrong.Error().find("does not match its SHA-256"), std::string::npos) << wrong.Error();
  EXPECT_FALSE(provider->cache().Has(sha, static_cast<std::int64_t>(mid.bytes.size())));
  EXPECT_EQ(provider->cache().PartialSize(sha), 0);

  folder.server().FailNext("/resources/music/mid.ogg", 200, mid.bytes + "trailing");
  auto longer = provider->DownloadDependencies("music.mid");
  ASSERT_TRUE(Wait(longer));
  EXPECT_EQ(longer.Status(), AsyncStatus::Failed);
  EXPECT_NE(longer.Error().find("more than"), std::string::npos) << longer.Error();

  auto right = provider->DownloadDependencies("music.mid");
  ASSERT_TRUE(Wait(right));
  ASSERT_EQ(right.Status(), AsyncStatus::Succeeded) << right.Error();
  EXPECT_TRUE(Cached(*provider, "music.mid") == mid.bytes);

  // Spoilt on disk: the load refuses the copy and takes the file again.
  const fs::path cached = provider->cache().FilePath(RemoteContentFolder::Sha(folder.File("chart.a")));
  ASSERT_EQ(Load(*provider, "chart.a"), folder.File("chart.a").bytes);
  {
    std::ofstream spoil(cached, std::ios::binary | std::ios::trunc);
    spoil << R"({"notes": [6, 6, 6]})";
  }
  EXPECT_EQ(Load(*provider, "chart.a"), folder.File("chart.a").bytes);
  EXPECT_EQ(folder.server().LastRequest().path, "/resources/charts/a.json");
  EXPECT_TRUE(ReadAll(cached) == folder.File("chart.a").bytes);

  // Kept bytes that are not the file's: the rest arrives by range, the whole fails its check, and the
  // file is fetched once more from its first byte.
  ContentCache::Open(folder.cacheDir())->Remove(sha);
  {
    std::ofstream kept(provider->cache().PartialPath(sha), std::ios::binary);
    kept << NoiseBytes(1000, 5);
  }
  auto resumed = provider->DownloadDependencies("music.mid");
  ASSERT_TRUE(Wait(resumed));
  ASSERT_EQ(resumed.Status(), AsyncStatus::Succeeded) << resumed.Error();
  EXPECT_FALSE(folder.server().LastRequest().Header("Range")) << "the last request was the whole file";
  EXPECT_TRUE(Cached(*provider, "music.mid") == mid.bytes);
}

// What a resume meets when the server does not send the rest as asked: the whole file again (200)
// replaces the kept bytes; a refused range (416) starts over from the first byte.
TEST_F(RemoteContentTest, AResumeThatGetsTheWholeFileOrARefusedRangeStillEndsWithTheRightBytes) {
  auto provider = Open();
  ASSERT_TRUE(provider);
  ASSERT_NO_FATAL_FAILURE(Update(*provider));
  const ServedFile& mid = folder.File("music.mid");
  const std::string sha = RemoteContentFolder::Sha(mid);
  struct Case {
    const char* name;
    int status;
    std::string body;
  };
  const Case cases[] = {{"whole file", 200, mid.bytes}, {"range refused", 416, ""}};
  for (const Case& c : cases) {
    ContentCache::Open(folder.cacheDir())->Remove(sha);
    {
      std::ofstream kept(provider->cache().PartialPath(sha), std::ios::binary);
      kept << mid.bytes.substr(0, 4000);
    }
    folder.server().FailNext("/resources/music/mid.ogg", c.status, c.body);
    auto download = provider->DownloadDependencies("music.mid");
    ASSERT_TRUE(Wait(download)) << c.name;
    ASSERT_EQ(download.Status(), AsyncStatus::Succeeded) << c.name << ": " << download.Error();
    EXPECT_TRUE(Cached(*provider, "music.mid") == mid.bytes) << c.name;
    EXPECT_EQ(download.GetDownloadStatus().downloadedBytes, static_cast<std::int64_t>(mid.bytes.size())) << c.name;
  }
}

// A provider that goes while a file downloads: its waiters fail instead of waiting forever, and the
// cut-off file stays for the next start.
TEST_F(RemoteContentTest, AProviderDestroyedMidDownloadFailsItsWaitersAndKeepsWhatArrived) {
  auto provider = Open();
  ASSERT_TRUE(provider);
  ASSERT_NO_FATAL_FAILURE(Update(*provider));
  const std::string sha = RemoteContentFolder::Sha(folder.File("music.big"));
  auto download = provider->DownloadDependencies("big");
  auto load = provider->LoadAsset<TextAsset>("music.big");
  ASSERT_TRUE(qylvane::testing::StepUntil(world, [&] { return provider->cache().PartialSize(sha) > 0; }));
  provider.reset();
  world.Step();
  EXPECT_EQ(download.Status(), AsyncStatus::Failed);
  EXPECT_EQ(load.Status(), AsyncStatus::Failed);
  EXPECT_NE(download.Error().find("shut down"), std::string::npos) << download.Error();
  EXPECT_NE(load.Error().find("shut down"), std::string::npos) << load.Error();
  auto reopened = Open();
  ASSERT_TRUE(reopened);
  EXPECT_GT(reopened->cache().PartialSize(sha), 0);
  EXPECT_FALSE(reopened->cache().Has(sha, static_cast<std::int64_t>(kBigSize)));
}

// Every group of the pack the build writes downloads from the local server with the bytes and hashes
// of the pack's own files.
TEST(RemoteDemoPack, EveryGroupOfThePackDownloadsWithTheRightBytesAndHashes) {
  testing::TestWorld world;
  const fs::path pack = fs::path(QV_BINARY_DIR) / "content" / "pack";
  qylvane::testing::DevServer::Options options;
  options.contentDir = pack.string();
  qylvane::testing::DevServer server(options);
  testing_assets::ContentDir scratch;
  auto opened = RemoteContentProvider::Open({server.Url() + "/resources/", scratch.outside() / "cache"});
  ASSERT_TRUE(opened.ok()) << opened.error();
  auto& provider = *opened.value();
  auto wait = [&](const AsyncHandleBase& handle) {
    return qylvane::testing::StepUntil(
        world, [&] { return handle.IsDone(); }, std::chrono::seconds(120));
  };
  auto check = provider.CheckForCatalogueUpdates();
  ASSERT_TRUE(wait(check));
  auto update = provider.UpdateCatalogues(check.Result());
  ASSERT_TRUE(wait(update));
  ASSERT_EQ(update.Status(), AsyncStatus::Succeeded) << update.Error();
  EXPECT_EQ(ReadAll(scratch.outside() / "cache" / "catalog.json"), ReadAll(pack / "catalog.json"));

  std::set<std::string> groups;
  for (const CatalogueEntry& entry : provider.catalogue().entries()) groups.insert(entry.group);
  EXPECT_EQ(groups, (std::set<std::string>{"predownload", "predownload_en", "predownload_ja", "predownload_zh-Hans",
                                           "predownload_zh-Hant"}));
  for (const std::string& group : groups) {
    auto size = provider.GetDownloadSize(group);
    ASSERT_TRUE(wait(size));
    EXPECT_GT(size.Result(), 0) << group;
    auto download = provider.DownloadDependencies(group);
    ASSERT_TRUE(wait(download)) << group;
    ASSERT_EQ(download.Status(), AsyncStatus::Succeeded) << group << ": " << download.Error();
    EXPECT_EQ(download.GetDownloadStatus().downloadedBytes, size.Result()) << group;
  }
  for (const CatalogueEntry& entry : provider.catalogue().entries()) {
    if (entry.file.empty()) continue;
    const std::string bytes = ReadAll(provider.cache().FilePath(entry.sha256));
    EXPECT_EQ(Sha256::HexOf(AsBytes(bytes)), entry.sha256) << entry.key;
    EXPECT_TRUE(bytes == ReadAll(pack / entry.file)) << entry.key;
  }
  auto list = provider.LoadAsset<TextAsset>("AssetList");
  ASSERT_TRUE(wait(list));
  EXPECT_EQ(list.Status(), AsyncStatus::Succeeded) << list.Error();
}

}  // namespace
}  // namespace engine
