/*
 * Checks that a string store kept in one JSON file survives restarts, kills, failed writes and
 * unusable content. SetPath attaches the store to a file and reads it. A change made outside a
 * frame is written at once, one made inside a frame when that frame ends, and one whose write
 * failed again when Save is called or the runtime ends. A save goes through a temporary file whose
 * name carries the process id, which is why several tests fork real processes. Restart stands for
 * the next run of the program: the tests compare what it reads with what was set before.
 */
#include "engine/platform/preferences.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/frame_loop.h"
#include "engine/core/runtime.h"
#include "engine/testing/killed_child.h"

namespace {

namespace fs = std::filesystem;

// A file that is missing or cannot be opened reads as an empty string, the same as an empty file.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// The id of a process that has ended: a child that exited at once, reaped.
long DeadPid() {
  // The child leaves by _exit, so it runs no exit handlers and flushes none of the stdio buffers
  // copied from the parent. Until waitpid reaps it, the ended child would still hold its process
  // id and could pass for a running process.
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

// Finds what the store moved aside: siblings named after the file plus ".corrupt-" and any ending,
// such as preferences.json.corrupt-1.
std::vector<fs::path> AsideCopies(const fs::path& file) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(file.parent_path())) {
    if (entry.path().filename().string().starts_with(file.filename().string() + ".corrupt-")) {
      found.push_back(entry.path());
    }
  }
  return found;
}

// Gives each test its own directory, named after the test, and a live runtime whose store is
// attached to a file that does not exist yet.
class PreferencesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) /
           ("prefs-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // An earlier run that was cut short may have left its files here, and they would be read as
    // saved entries.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    file_ = dir_ / "preferences.json";
    runtime_ = std::make_unique<engine::Runtime>();
    sink_ = std::make_shared<engine::CapturingLogSink>();
    runtime_->log().AddSink(sink_);
    runtime_->log().SetStderr(false);
    Prefs().SetPath(file_);
  }
  void TearDown() override {
    // The runtime must end first: it writes unsaved changes as it goes, and would do so into a
    // directory already removed.
    runtime_.reset();
    fs::remove_all(dir_);
  }

  // Looks the store up on each call, because Restart replaces the runtime and a reference kept
  // across it would dangle.
  static engine::Preferences& Prefs() { return engine::Runtime::Current().Get<engine::Preferences>(); }

  // A new runtime, as in the next run of the program, reading the same file.
  void Restart() {
    // The old runtime must be gone before the new one is made: its last write has to be on disk
    // when SetPath reads the file. Assigning the new runtime directly would build it while the old
    // one still lives.
    runtime_.reset();
    runtime_ = std::make_unique<engine::Runtime>();
    runtime_->log().AddSink(sink_);
    runtime_->log().SetStderr(false);
    Prefs().SetPath(file_);
  }

  fs::path dir_;
  fs::path file_;
  std::unique_ptr<engine::Runtime> runtime_;
  // Shared with each runtime in turn, so entries logged before and after a Restart add up here
  // until Clear.
  std::shared_ptr<engine::CapturingLogSink> sink_;
};

TEST_F(PreferencesTest, SavedEntriesAreReadBackInTheNextRunExactly) {
  // Covers an empty key, an empty value, characters that JSON must escape, and text beyond ASCII.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"plain", "value"},
      {"", "empty key"},
      {"empty value", ""},
      {"quotes \" and \\ backslash", "line\nbreak\ttab\r"},
      {"AssetStore:LoadingLock:songs/a", "true"},
      {"unicode \xE6\x9B\xB2", "\xF0\x9F\x8E\xB5 note"},
  };
  for (const auto& [key, value] : cases) EXPECT_TRUE(Prefs().Set(key, value));
  Prefs().Set("deleted", "x");
  Prefs().Delete("deleted");
  ASSERT_TRUE(Prefs().Save());

  Restart();
  for (const auto& [key, value] : cases) {
    EXPECT_TRUE(Prefs().Has(key)) << key;
    EXPECT_EQ(Prefs().Get(key, "default"), value) << key;
  }
  EXPECT_FALSE(Prefs().Has("deleted"));
  EXPECT_EQ(Prefs().Get("deleted", "default"), "default");
  EXPECT_EQ(sink_->Count(engine::LogLevel::Error), 0u);
}

TEST_F(PreferencesTest, AChangeWhoseSaveFailedIsWrittenWhenTheRuntimeEnds) {
  // A non-empty directory where the temporary file goes makes the change's own save fail.
  const fs::path temp = engine::Preferences::TempPathOf(file_, getpid());
  fs::create_directories(temp / "blocker");
  Prefs().Set("k", "v");
  EXPECT_TRUE(Prefs().HasUnsavedChanges());
  // With the way free again nothing calls Save, so the value read after Restart can only come from
  // the write the ending runtime makes.
  fs::remove_all(temp);
  Restart();
  EXPECT_EQ(Prefs().Get("k"), "v");
}

TEST_F(PreferencesTest, EveryChangeIsOnDiskWhenTheCallReturnsSoAKillLosesNothing) {
  Prefs().Set("kept", "1");
  Prefs().Set("replaced", "old");
  Prefs().Set("deleted", "x");
  ASSERT_TRUE(Prefs().Save());

  // The next run of the program changes each entry and is killed at once.
  const fs::path file = file_;
  auto killed = engine::testing::RunThenKill([file] {
    // Never destroyed: the kill ends the process with the store still live, as a crash would.
    auto* runtime = new engine::Runtime;
    engine::Preferences& prefs = runtime->Get<engine::Preferences>();
    prefs.SetPath(file);
    // There is no Save in the child: what the parent finds later was written by Set and Delete
    // themselves.
    prefs.Set("replaced", "new");
    prefs.Set("added", "2");
    prefs.Delete("deleted");
  });
  ASSERT_TRUE(killed) << killed.error();

  Restart();
  struct Expected {
    const char* key;
    const char* value;  // null: absent
  };
  // The child never touches "kept", so finding it shows that the child had read the old entries
  // before it wrote the file anew.
  for (const Expected& e :
       {Expected{"kept", "1"}, Expected{"replaced", "new"}, Expected{"added", "2"}, Expected{"deleted", nullptr}}) {
    EXPECT_EQ(Prefs().Has(e.key), e.value != nullptr) << e.key;
    if (e.value) {
      EXPECT_EQ(Prefs().Get(e.key), e.value) << e.key;
    }
  }
}

TEST_F(PreferencesTest, AFramesChangesAreWrittenOnceAtItsEndAndAKillAfterItLosesNothing) {
  engine::FrameLoop& loop = engine::Runtime::Current().Get<engine::FrameLoop>();
  std::string midFrame;
  // The hook runs in the frame's last stage, yet still inside the frame: the three changes are
  // held back, and the file read here does not have them.
  auto hook = loop.AddHook(engine::FrameStage::EndOfFrame, [&] {
    for (const char* key : {"a", "b", "c"}) Prefs().Set(key, "1");
    midFrame = ReadFile(file_);
  });
  loop.RunFrame();
  loop.RemoveHook(hook);
  EXPECT_EQ(midFrame.find("\"a\""), std::string::npos);  // one write, when the frame is over
  EXPECT_FALSE(Prefs().HasUnsavedChanges());
  for (const char* key : {"\"a\"", "\"b\"", "\"c\""}) EXPECT_NE(ReadFile(file_).find(key), std::string::npos) << key;

  const fs::path file = file_;
  auto killed = engine::testing::RunThenKill([file] {
    // Never destroyed: the kill ends the process with the store still live, as a crash would.
    auto* runtime = new engine::Runtime;
    runtime->log().SetStderr(false);
    runtime->Get<engine::Preferences>().SetPath(file);
    engine::FrameLoop& childLoop = runtime->Get<engine::FrameLoop>();
    childLoop.AddHook(engine::FrameStage::EndOfFrame, [runtime] { runtime->Get<engine::Preferences>().Set("b", "2"); });
    childLoop.RunFrame();
  });
  ASSERT_TRUE(killed) << killed.error();
  // The parent's store still holds "b" as "1", but it has nothing unsaved, so ending it does not
  // write over the child's "2".
  Restart();
  EXPECT_EQ(Prefs().Get("b"), "2");
}

TEST_F(PreferencesTest, AnEntryThatIsNotUtf8IsRefusedAndTheRestStillSaves) {
  // The bytes FF and FE occur nowhere in valid UTF-8. The entry is turned away whole, so it cannot
  // spoil later saves.
  EXPECT_FALSE(Prefs().Set("bad", "\xFF\xFE"));
  EXPECT_TRUE(sink_->Contains(engine::LogLevel::Error, "Preferences: refused an entry that is not valid UTF-8"));
  EXPECT_FALSE(Prefs().Has("bad"));
  Prefs().Set("good", "1");
  EXPECT_TRUE(Prefs().Save());
  Restart();
  EXPECT_EQ(Prefs().Get("good"), "1");
}

TEST_F(PreferencesTest, ACrashBetweenWriteAndRenameKeepsTheLastSavedContent) {
  Prefs().Set("coins", "10");
  ASSERT_TRUE(Prefs().Save());
  // What a crash leaves behind: the next save's temporary file, written in part, never renamed; by
  // this process in an earlier runtime, or by an earlier run of the program.
  const fs::path ours = engine::Preferences::TempPathOf(file_, getpid());
  const fs::path earlierRun = engine::Preferences::TempPathOf(file_, DeadPid());
  // The partial text begins another value, 2 instead of 10, so a store that took it up would show.
  // Both files must be gone after Restart: one bears this process's own id, the other that of a
  // process no longer running.
  for (const fs::path& temp : {ours, earlierRun}) WriteFile(temp, "{\n  \"coins\": \"2");

  Restart();
  EXPECT_EQ(Prefs().Get("coins"), "10");
  EXPECT_FALSE(fs::exists(ours));
  EXPECT_FALSE(fs::exists(earlierRun));
  EXPECT_TRUE(AsideCopies(file_).empty());
  EXPECT_EQ(sink_->Count(engine::LogLevel::Error), 0u);
}

TEST_F(PreferencesTest, TwoRunningInstancesSavingOneFileNeverShareATemporaryFile) {
  // Another instance of the game saving the same file over and over, started together with this one.
  constexpr int kSaves = 60;
  // The pipe is a starting gate: the child blocks in read until the parent writes one byte, so
  // that the two save loops overlap.
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  const fs::path file = file_;
  const pid_t other = fork();
  ASSERT_GE(other, 0);
  if (other == 0) {
    char byte;
    // Leaves with a status other than 0, which the parent's check on the exit status reports as a
    // failure.
    if (read(go[0], &byte, 1) != 1) _exit(3);
    // Never destroyed: the child ends with _exit, as the test's own objects are the parent's.
    auto* runtime = new engine::Runtime;
    runtime->log().SetStderr(false);
    engine::Preferences& prefs = runtime->Get<engine::Preferences>();
    prefs.SetPath(file);
    int failed = 0;
    // The && binds before the ?:, so a round counts as one failure if either Set or Save returns
    // false.
    for (int i = 0; i < kSaves; ++i) failed += prefs.Set("other", std::to_string(i)) && prefs.Save() ? 0 : 1;
    _exit(failed == 0 ? 0 : 1);
  }
  ASSERT_EQ(write(go[1], "g", 1), 1);
  int failed = 0;
  for (int i = 0; i < kSaves; ++i) failed += Prefs().Set("this", std::to_string(i)) && Prefs().Save() ? 0 : 1;
  int status = 0;
  // The child must have finished its last save before the file is read again below.
  ASSERT_EQ(waitpid(other, &status, 0), other);
  close(go[0]);
  close(go[1]);
  EXPECT_EQ(failed, 0) << (sink_->entries.empty() ? std::string() : sink_->entries.front().text);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other instance's saves failed";
  // Whichever saved last, the file is one whole save.
  Restart();
  // Either key will do, since one instance's save may replace the other's entries. What may not
  // happen is a mixed or torn file, which would leave a copy aside.
  EXPECT_TRUE(Prefs().Has("this") || Prefs().Has("other"));
  EXPECT_TRUE(AsideCopies(file_).empty());
}

TEST_F(PreferencesTest, AnotherRunningInstancesSaveInProgressIsLeftAlone) {
  int hold[2];
  ASSERT_EQ(pipe(hold), 0);
  const pid_t other = fork();
  ASSERT_GE(other, 0);
  if (other == 0) {
    // The child must drop its own copy of the write end. While that stayed open, read would never
    // see the end of the pipe and the child would never exit.
    close(hold[1]);
    char byte;
    (void)read(hold[0], &byte, 1);  // until the parent closes its end
    _exit(0);
  }
  close(hold[0]);
  const fs::path inProgress = engine::Preferences::TempPathOf(file_, other);
  WriteFile(inProgress, "{\n  \"coins\": \"2");
  // The process named in the temporary file is still running, so here the file must stay, unlike
  // one left by a dead process. Nor may its content be read as saved entries.
  Restart();
  EXPECT_FALSE(Prefs().Has("coins"));
  EXPECT_TRUE(fs::exists(inProgress)) << "a running instance's save was removed under it";
  // Closing the last write end makes the child's read return, and it exits. It must come before
  // waitpid, or both processes would wait for each other.
  close(hold[1]);
  waitpid(other, nullptr, 0);
}

TEST_F(PreferencesTest, ASaveThatCannotWriteFailsAndLeavesThePreviousFileAlone) {
  Prefs().Set("coins", "10");
  ASSERT_TRUE(Prefs().Save());
  const std::string before = ReadFile(file_);
  // A non-empty directory where the temporary file goes makes the write fail.
  const fs::path temp = engine::Preferences::TempPathOf(file_, getpid());
  fs::create_directories(temp / "blocker");

  // The write fails but the new value stays in memory as unsaved: reads give 20 while the file
  // keeps 10.
  Prefs().Set("coins", "20");
  EXPECT_FALSE(Prefs().Save());
  EXPECT_TRUE(sink_->ContainsSubstring("Preferences could not be saved to " + file_.string()));
  // The change's own save and the retry failed alike: the lasting fault is logged once.
  EXPECT_EQ(sink_->Count(engine::LogLevel::Error), 1u);
  EXPECT_EQ(ReadFile(file_), before);
  EXPECT_TRUE(Prefs().HasUnsavedChanges());
  EXPECT_EQ(Prefs().Get("coins"), "20");

  fs::remove_all(temp);
  EXPECT_TRUE(Prefs().Save());
  Restart();
  EXPECT_EQ(Prefs().Get("coins"), "20");
}

TEST_F(PreferencesTest, AnUnusableFileIsKeptAsideLoggedAndTheStoreStartsEmpty) {
  struct Case {
    std::string content;
    std::string reason;
  };
  // The first four are not JSON objects: plain text, a cut-off object, nothing, and an array,
  // which is valid JSON of the wrong kind. The last is an object whose value is a number instead
  // of a string.
  const std::vector<Case> cases = {
      {"not json at all", "it is not a JSON object"},
      {"{\"coins\": \"1", "it is not a JSON object"},
      {"", "it is not a JSON object"},
      {"[\"coins\", \"1\"]", "it is not a JSON object"},
      {"{\"coins\": 1}", "the value of \"coins\" is not a string"},
  };
  for (const auto& [content, reason] : cases) {
    SCOPED_TRACE(content);
    // A fresh directory keeps the previous round's copy out of the count below. That round's
    // runtime is still live, but it has nothing unsaved, so Restart does not write over the
    // content placed here.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    WriteFile(file_, content);
    sink_->Clear();
    Restart();

    EXPECT_FALSE(Prefs().Has("coins"));
    auto aside = AsideCopies(file_);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadFile(aside[0]), content);
    EXPECT_TRUE(sink_->Contains(engine::LogLevel::Error, "Preferences file " + file_.string() + " is unusable (" +
                                                             reason + "); kept as " + aside[0].string() +
                                                             ", starting empty"));

    // The store goes on working, and a later save never touches the copy kept aside.
    Prefs().Set("coins", "5");
    EXPECT_TRUE(Prefs().Save());
    EXPECT_EQ(ReadFile(aside[0]), content);
    Restart();
    EXPECT_EQ(Prefs().Get("coins"), "5");
  }
}

// The whole directory is renamed rather than deleted, so the nested file can be read under the new
// name and the path is free for the next save.
TEST_F(PreferencesTest, ADirectoryInPlaceOfTheFileIsMovedAsideWithItsContents) {
  fs::create_directories(file_ / "inner");
  WriteFile(file_ / "inner" / "x", "kept");
  Restart();
  EXPECT_FALSE(Prefs().Has("x"));
  auto aside = AsideCopies(file_);
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(ReadFile(aside[0] / "inner" / "x"), "kept");
  EXPECT_TRUE(sink_->ContainsSubstring("(it is not a regular file)"));
  EXPECT_TRUE(Prefs().Save());
}

TEST(PreferencesDirectory, FollowsXdgConfigHomeElseTheHomeConfigFolder) {
  const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
  // Copied at once, because a later setenv may invalidate the pointer getenv returned.
  std::string savedXdg = oldXdg ? oldXdg : "";
  const char* oldHome = std::getenv("HOME");
  std::string savedHome = oldHome ? oldHome : "";

  setenv("HOME", "/home/player", 1);
  setenv("XDG_CONFIG_HOME", "/xdg", 1);
  EXPECT_EQ(engine::Preferences::DefaultDirectory(), fs::path("/xdg/qylvane"));
  // A relative value counts as if the variable were not set, so the folder under HOME is used.
  setenv("XDG_CONFIG_HOME", "relative", 1);
  EXPECT_EQ(engine::Preferences::DefaultDirectory(), fs::path("/home/player/.config/qylvane"));
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(engine::Preferences::DefaultDirectory(), fs::path("/home/player/.config/qylvane"));
  {
    // Without SetPath, the store takes its path from the environment as it stands now.
    engine::Runtime rt;
    EXPECT_EQ(rt.Get<engine::Preferences>().Path(), fs::path("/home/player/.config/qylvane/preferences.json"));
  }

  // The environment belongs to the whole process, so later tests would see these values. If
  // XDG_CONFIG_HOME was unset at the start, the unsetenv above has already left it so.
  if (oldXdg) setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
  if (oldHome) setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace
