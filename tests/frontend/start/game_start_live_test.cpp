// The start screen against the local game server serving the built demo pack: a fresh start signs in,
// checks and updates the catalogue, asks with the size, downloads both groups with the bar moving and
// ends on the start button with every file verified; a second start downloads nothing; each failure
// code's window and route against the server made to fail; a download killed half-way.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/app/game_manager.h"
#include "core/catalogue/level_control.h"
#include "engine/assets/asset_system.h"
#include "engine/assets/remote_content_provider.h"
#include "engine/crypto/sha256.h"
#include "engine/testing/killed_child.h"
#include "tests/engine/assets/remote_content_folder.h"
#include "tests/frontend/start/start_world.h"

namespace qylvane {
namespace {

using testing::DevServer;
using testing::FrontWorld;
using testing::ScratchDir;
using testing::StartWorld;

DevServer::Options Serving(const std::string& dir) {
  DevServer::Options options;
  options.contentDir = dir;
  return options;
}

// Null when the current runtime's provider is of another type, since the pointer cast then yields
// null. It looks at the current runtime, so a world must be up.
engine::RemoteContentProvider* Remote() {
  return dynamic_cast<engine::RemoteContentProvider*>(
      &engine::Runtime::Current().Get<engine::AssetSystem>().provider());
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as an empty
// string, so a missing cache file shows up as a hash mismatch in VerifiedFiles.
std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Every file of the two groups is in the cache with its catalogue's SHA-256; the count checked.
int VerifiedFiles() {
  // Without a remote provider the result is -1, which fails the callers' "more than 10" checks
  // just as too few files would.
  engine::RemoteContentProvider* remote = Remote();
  if (!remote) return -1;
  int verified = 0;
  std::set<std::string> seen;
  for (const engine::CatalogueEntry& entry : remote->catalogue().entries()) {
    if (entry.file.empty() || (entry.group != "predownload" && entry.group != "predownload_en")) continue;
    // The cache path is derived from the hash, so entries with equal content share one file; it is
    // read and counted once.
    if (!seen.insert(entry.sha256).second) continue;
    const std::string bytes = ReadAll(remote->cache().FilePath(entry.sha256));
    EXPECT_EQ(engine::Sha256::HexOf(engine::AsBytes(bytes)), entry.sha256) << entry.key;
    // Counts files looked at, even one whose hash differs; the mismatch itself fails the test
    // through the EXPECT above. The count guards against a loop that found nothing to check.
    ++verified;
  }
  return verified;
}

// The first entry of a group that names a file.
const engine::CatalogueEntry* FileOfGroup(const std::string& group) {
  // Files of 1024 bytes or less are passed over too. Null means the group has no larger one, so
  // the caller asserts on the result.
  for (const engine::CatalogueEntry& entry : Remote()->catalogue().entries())
    if (entry.group == group && !entry.file.empty() && entry.size > 1024) return &entry;
  return nullptr;
}

// The server and the cache outlive both inner scopes, while each scope has its own world. The
// first world is gone before the second opens the same cache, so whatever the second start finds
// must come from disk.
TEST(GameStartLive, AFreshStartDownloadsWithThePromptAndASecondStartDownloadsNothing) {
  DevServer server(Serving(testing::kDemoPack));
  ScratchDir cache;
  {
    StartWorld s(server, cache.path());
    GameStart* start = s.Enter();
    ASSERT_TRUE(start);
    // State 1 is the size prompt. If it does not come in time, the message shows how far the start
    // got: sign-in, shop data, bar state and the text of an open window.
    ASSERT_TRUE(s.Await([] { return StartWorld::Bar().state() == 1; }, std::chrono::seconds(30)))
        << start->loggedIn() << start->shopInfoGet() << StartWorld::Bar().state() << FrontWorld::TopWindowText();
    EXPECT_TRUE(start->loggedIn());
    EXPECT_TRUE(start->shopInfoGet());
    EXPECT_FALSE(start->shopInfoGetFailed());
    const PredownloadPlan plan = start->lastPlan();
    EXPECT_EQ(plan.step, PredownloadPlan::Step::Prompt);
    // The prompt is due from kPromptBytes upwards, so this also shows that the demo pack is large
    // enough for the test to mean something.
    EXPECT_GE(plan.total, PredownloadRule::kPromptBytes);
    EXPECT_EQ(StartWorld::Status(), PredownloadRule::MegabytesText(plan.total));
    EXPECT_EQ(StartWorld::Bar().progressText->text(),
              MultiLanguageService::GetLocaleText("gameStart.downloadResourceHint"));
    ASSERT_TRUE(s.ConfirmDownload());
    std::vector<float> seen;
    ASSERT_TRUE(s.Await(
        [&] {
          // Takes a sample at each poll, so the order of the whole run can be judged afterwards,
          // not just its end.
          seen.push_back(StartWorld::Bar().targetProgress());
          return start->loadOver();
        },
        std::chrono::seconds(60)))
        << StartWorld::Bar().state() << " " << StartWorld::Bar().awaiter().completed() << " "
        << StartWorld::Bar().targetProgress() << " " << FrontWorld::TopWindowText();
    // Equal neighbours count as sorted, so a bar that rests between two polls passes and one that
    // falls back fails.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << "the bar only moves on";
    // A bar that jumped from 0 straight to 1 would also be sorted; at least one sample strictly
    // between 0.05 and 0.95 rules that out.
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](float p) { return p > 0.05f && p < 0.95f; }))
        << "the bar moved while the files came";
    EXPECT_EQ(StartWorld::Bar().targetProgress(), 1.0f);
    EXPECT_EQ(StartWorld::Bar().state(), 3);
    EXPECT_EQ(StartWorld::Status(), MultiLanguageService::GetLocaleText("gameStart.title"));
    EXPECT_TRUE(FrontWorld::Shown("GameStart/StartButton"));
    EXPECT_TRUE(FrontWorld::Shown("GameStart/Account"));
    EXPECT_FALSE(GameStart::NeedRecheckUpdate());
    EXPECT_GT(VerifiedFiles(), 10);
    EXPECT_FALSE(GameManager::Instance()->levelControl->GetAllLevel().empty()) << "the catalogue is loaded";
    EXPECT_TRUE(start->mainMenuAsked());
    // The main menu is prepared when it is there to prepare.
    EXPECT_EQ(start->mainMenuPrepared(), engine::SceneLoader::Current().IsRegistered(GameStart::kMainMenuScene));
  }
  // A new process over the same cache: the catalogue is the same and every file is there.
  {
    StartWorld s(server, cache.path());
    GameStart* start = s.Enter();
    ASSERT_TRUE(start);
    // Collects the states met on the way, because the final state 3 is the same with or without a
    // download.
    std::set<int> states;
    ASSERT_TRUE(s.Await([&] {
      states.insert(StartWorld::Bar().state());
      return start->loadOver();
    }));
    EXPECT_EQ(start->lastPlan().step, PredownloadPlan::Step::Skip);
    EXPECT_EQ(start->lastPlan().total, 0);
    EXPECT_FALSE(states.contains(1) || states.contains(2)) << "no prompt, no download";
    EXPECT_EQ(StartWorld::Bar().state(), 3);
    EXPECT_TRUE(FrontWorld::Shown("GameStart/StartButton"));
  }
}

// Walks one world through four failures, each armed for a single request, so the retry after
// Confirm succeeds: 100 for the catalogue hash, 101 for the catalogue, 102 for a file of the
// download and 300 for loading the level list afterwards.
TEST(GameStartLive, EachFailureCodeShowsItsWindowAndRetriesItsOwnStep) {
  DevServer server(Serving(testing::kDemoPack));
  ScratchDir cache;
  StartWorld s(server, cache.path());
  // The check, then the update, each fail once.
  server.FailNext("/resources/catalog.hash", 500);
  server.FailNext("/resources/catalog.json", 500);
  GameStart* start = s.Enter();
  ASSERT_TRUE(start);
  // Looks for the code in brackets, such as "(100)", inside the window's text, so the rest of the
  // message may differ by language.
  const auto awaitWindow = [&](const std::string& code) {
    EXPECT_TRUE(s.Await([] { return FrontWorld::TopWindow() != nullptr; })) << code;
    EXPECT_NE(FrontWorld::TopWindowText().find("(" + code + ")"), std::string::npos) << FrontWorld::TopWindowText();
  };
  awaitWindow("100");
  EXPECT_EQ(FrontWorld::TopWindowTitle(), MultiLanguageService::GetLocaleText("system.checkForUpdatesFailed"));
  ASSERT_TRUE(s.w.TapWindow("Confirm"));
  awaitWindow("101");
  EXPECT_EQ(FrontWorld::TopWindowTitle(), MultiLanguageService::GetLocaleText("system.checkForUpdatesFailed"));
  ASSERT_TRUE(s.w.TapWindow("Confirm"));
  // The check passes now: the prompt comes; one file of the first group fails once.
  ASSERT_TRUE(s.Await([] { return StartWorld::Bar().state() == 1; }));
  // The file can be picked only now: its name comes from the catalogue, which is there once the
  // prompt shows.
  const engine::CatalogueEntry* file = FileOfGroup("predownload");
  ASSERT_TRUE(file);
  // Armed before the confirmation, so the failure is waiting when the download asks for this file.
  server.FailNext("/resources/" + file->file, 500);
  ASSERT_TRUE(s.ConfirmDownload());
  awaitWindow("102");
  EXPECT_EQ(FrontWorld::TopWindowTitle(), MultiLanguageService::GetLocaleText("system.updateFailedTitle"));
  ASSERT_TRUE(s.w.TapWindow("Confirm"));
  // The whole predownload again, without asking.
  ASSERT_TRUE(s.Await([&] { return start->loadOver(); }));
  // The retry goes straight to Download whatever the size, where the first attempt stopped at the
  // prompt; the total above 0 shows that there was still something to fetch.
  EXPECT_EQ(start->lastPlan().step, PredownloadPlan::Step::Download);
  EXPECT_GT(start->lastPlan().total, 0);
  EXPECT_EQ(FrontWorld::TopWindow(), nullptr);
  EXPECT_GT(VerifiedFiles(), 10);
  // Each Confirm so far must have meant a retry, not leaving the game.
  EXPECT_EQ(s.w.quits, 0);

  // A later visit goes straight to the catalogue load; its file is gone from the cache and fails once.
  const engine::CatalogueEntry* list = Remote()->catalogue().Find("AssetList");
  ASSERT_TRUE(list);
  // With the cached copy gone the load has to ask the server, where the armed failure is waiting;
  // with the copy in place no request would be made.
  std::filesystem::remove(Remote()->cache().FilePath(list->sha256));
  server.FailNext("/resources/" + list->file, 500);
  // The same world enters again, and the recheck flag was cleared by the first completed start, so
  // the update steps are left out.
  start = s.Enter();
  ASSERT_TRUE(start);
  awaitWindow("300");
  ASSERT_TRUE(s.w.TapWindow("Confirm"));
  ASSERT_TRUE(s.Await([&] { return start->loadOver(); }));
  EXPECT_EQ(start->lastPlan().total, 0) << "no update check, no download on a later visit";
}

TEST(GameStartLive, AGroupTheCatalogueLacksCountsAsNothingAndASmallDownloadAsksNothing) {
  // The real level list serves as the one file of the small catalogue, so the load that follows
  // the download has valid data to read.
  std::ifstream listFile(std::string(testing::kDemoPack) + "/AssetList.json", std::ios::binary);
  std::string list((std::istreambuf_iterator<char>(listFile)), std::istreambuf_iterator<char>());
  // A list that could not be opened would read as empty and turn this into a test of a download of
  // size 0.
  ASSERT_FALSE(list.empty());
  // Only the first group; the language's group is missing from the catalogue.
  engine::testing_assets::RemoteContentFolder folder({{"AssetList", "text", "AssetList.json", "predownload", list}});
  ScratchDir cache;
  StartWorld s(folder.server(), cache.path());
  GameStart* start = s.Enter();
  ASSERT_TRUE(start);
  std::set<int> states;
  ASSERT_TRUE(s.Await([&] {
    states.insert(StartWorld::Bar().state());
    // An open window ends the wait too, so a failure is reported at once with its text instead of
    // as a timeout.
    return start->loadOver() || FrontWorld::TopWindow();
  }));
  EXPECT_EQ(FrontWorld::TopWindow(), nullptr) << FrontWorld::TopWindowText();
  EXPECT_EQ(start->lastPlan().step, PredownloadPlan::Step::Download);
  // The total is the list's own size to the byte, so the missing group added 0 and raised no
  // error.
  EXPECT_EQ(start->lastPlan().total, static_cast<int64_t>(list.size()));
  // Below the prompt size the plan gives the bar no share to move by, yet the bar must still reach
  // 1 at the end.
  EXPECT_EQ(start->lastPlan().Share1(), 0) << "the bar stands still until it is full";
  EXPECT_FALSE(states.contains(1)) << "no prompt";
  EXPECT_EQ(StartWorld::Bar().targetProgress(), 1.0f);
}

TEST(GameStartLive, AShopRequestThatFailedOnceStaysNoted) {
  DevServer server(Serving(testing::kDemoPack));
  ScratchDir cache;
  StartWorld s(server, cache.path());
  // One failure only: the first shop request is refused and the second succeeds, which gives the
  // count of 2 below. The failure flag must survive that success.
  server.FailNext("/game/get_user_shop", 500);
  GameStart* start = s.Enter();
  ASSERT_TRUE(start);
  ASSERT_TRUE(s.Await([&] { return start->shopInfoGet(); }));
  EXPECT_TRUE(start->shopInfoGetFailed());
  EXPECT_EQ(start->shopRequests(), 2);
  EXPECT_FALSE(FrontWorld::Shown("GameStart/LoginButton"));
}

TEST(GameStartLive, ADownloadKilledHalfWayEndsWithVerifiedFiles) {
  DevServer server(Serving(testing::kDemoPack));
  ScratchDir cache;
  int64_t fullSize = 0;
  {
    // The size of a fresh download, for comparison.
    StartWorld probe(server, cache.path() / "probe");
    GameStart* start = probe.Enter();
    ASSERT_TRUE(probe.Await([] { return StartWorld::Bar().state() == 1; }));
    fullSize = start->lastPlan().total;
  }
  const auto killed = engine::testing::RunThenKill([&] {
    // Created with new and not deleted, so no destructor tidies up before the kill and the cache
    // is left as a sudden end leaves it.
    auto* s = new StartWorld(server, cache.path() / "game");
    s->Enter();
    if (!s->ConfirmDownload()) return;
    // Past 0.4 a good part of the bytes has arrived, which the size check after the restart relies
    // on.
    s->Await([] { return StartWorld::Bar().targetProgress() > 0.4f; });
  });
  ASSERT_TRUE(killed.ok()) << killed.error();
  StartWorld s(server, cache.path() / "game");
  GameStart* start = s.Enter();
  ASSERT_TRUE(start);
  // What is left may lie above or below the prompt size, so the start may stop at the prompt or
  // run through to the end; both are accepted.
  ASSERT_TRUE(s.Await([&] { return StartWorld::Bar().state() == 1 || start->loadOver(); }));
  EXPECT_GT(start->lastPlan().total, 0);
  // Leaves room for files cut off half-way. Of 10,000,000 bytes, 40 percent stored leaves about
  // 6,000,000 to fetch, under the limit of 7,000,000. Multiplying before dividing keeps the
  // integer limit exact.
  EXPECT_LT(start->lastPlan().total, fullSize * 7 / 10) << "what came before the kill is kept";
  if (StartWorld::Bar().state() == 1) {
    ASSERT_TRUE(s.ConfirmDownload());
  }
  ASSERT_TRUE(s.Await([&] { return start->loadOver(); }));
  EXPECT_EQ(FrontWorld::TopWindow(), nullptr);
  EXPECT_GT(VerifiedFiles(), 10);
}

}  // namespace
}  // namespace qylvane
