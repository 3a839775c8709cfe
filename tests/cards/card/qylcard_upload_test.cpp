// The own card's upload on a stepped clock: one request in flight, the newest state sent after it, the
// time-out's retry after 5 s of the game clock, and the failures that stop it.
#include "cards/card/qylcard_upload.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/app/game_clock.h"
#include "engine/testing/test_world.h"

namespace qylvane {
namespace {

class Host : public engine::Behaviour {};

struct Sent {
  QylcardInfo copy;
  std::function<void()> complete;
  std::function<void(const QylcardUpload::ErrorResult&)> fail;
};

// The fixture stands in for the server: each send is recorded with its two callbacks, and a test
// decides when and how it is answered. The user callback hands out the same shared user that the
// tests edit, which is what makes its card the own card.
struct Upload : ::testing::Test {
  engine::testing::TestWorld world{0.25};
  std::shared_ptr<User> user = std::make_shared<User>();
  std::vector<Sent> sent;
  int fatal = 0;
  int told = 0;

  Upload() {
    GameClock::Current().SetHost(&world.Create("AppRoot").AddComponent<Host>());
    QylcardUpload::Install();
    QylcardUpload::Services& services = QylcardUpload::Current();
    services.user = [this] { return user; };
    services.fatal = [this] { ++fatal; };
    // Nothing is answered here, so a request stays in flight until the test calls complete or fail
    // on its entry.
    services.send = [this](const QylcardInfo& copy, std::function<void()> ok,
                           std::function<void(const QylcardUpload::ErrorResult&)> error) {
      sent.push_back({copy, std::move(ok), std::move(error)});
    };
    // The listener is registered under this fixture's address and captures it, so the destructor
    // has to remove it before the object goes.
    QylcardInfo::AddInfoChangedListener(this, [this] { ++told; });
    // Writing the fields directly, not through SetInfo, starts no upload. These values become the
    // state the server is taken to hold when the first SetInfo comes.
    card().layoutId = "layout.L1";
    card().bioId1 = "bio.bright.1";
  }
  ~Upload() override { QylcardInfo::RemoveInfoChangedListener(this); }

  QylcardInfo& card() { return user->qylcard; }
  // An empty argument leaves its field as it was, so only the layout changes.
  void Layout(const char* id) { card().SetInfo({}, {}, {}, {}, {}, std::string(id)); }
  std::string LayoutSent(size_t i) const { return TextOf(sent.at(i).copy.layoutId); }
  // The step after the answer gives a follow-up send a frame to run in before the test counts
  // requests.
  void Complete(size_t i) {
    sent.at(i).complete();
    world.Step();
  }
};

TEST_F(Upload, GoingBackToTheServersLayoutMidRequestSendsOnceMoreAfterIt) {
  Layout("layout.L2");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(LayoutSent(0), "layout.L2");
  EXPECT_FALSE(sent[0].copy.createTime.has_value()) << "the copy carries no create time";
  Layout("layout.L1");
  // The second change puts L1 back, which matches the remote copy, so no listener is told. It must
  // still be sent later, because the request in flight is about to make the server hold L2.
  EXPECT_EQ(told, 1) << "the card equals the server's copy at that moment";
  world.StepFrames(4);
  EXPECT_EQ(sent.size(), 1u) << "one request in flight";

  Complete(0);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(LayoutSent(1), "layout.L1");
  Complete(1);
  world.StepFrames(4);
  EXPECT_EQ(sent.size(), 2u);
  EXPECT_FALSE(card().uploading);
  EXPECT_EQ(TextOf(card().remote->layoutId), "layout.L1");
}

TEST_F(Upload, ThreeChangesDuringOneRequestGoInOneMoreRequest) {
  Layout("layout.L2");
  card().SetInfo({}, {}, "bio.steady.1", {}, {}, {});
  card().SetInfo("illustration.lumen", engine::Vector3{0.5f, 0.5f, 2}, {}, {}, {}, {});
  card().SetInfo({}, {}, {}, "bio.tides.2", "illustration.fl02", {});
  // One call for the layout and three for the later changes: listeners hear each change at once,
  // although only two requests are made.
  EXPECT_EQ(told, 4);
  Complete(0);
  ASSERT_EQ(sent.size(), 2u);
  const QylcardInfo& second = sent[1].copy;
  EXPECT_EQ(TextOf(second.bioId1), "bio.steady.1");
  EXPECT_EQ(TextOf(second.avatarId), "illustration.lumen");
  EXPECT_EQ(TextOf(second.bioId2), "bio.tides.2");
  EXPECT_EQ(TextOf(second.backgroundId), "illustration.fl02");
  EXPECT_EQ(TextOf(second.layoutId), "layout.L2");
  Complete(1);
  EXPECT_EQ(sent.size(), 2u);
  EXPECT_FALSE(card().uploading);
}

TEST_F(Upload, ATimeOutSendsAgainAfterFiveSecondsOfTheGameClockAsOftenAsItHappens) {
  // The game clock advances 0.5 s a frame while the world was built with 0.25, so the counts below
  // hold only if the wait runs on the game clock.
  GameClock::Current().SetDeltaTime(0.5f);
  Layout("layout.L2");
  for (size_t attempt = 0; attempt < 3; ++attempt) {
    ASSERT_EQ(sent.size(), attempt + 1);
    sent.back().fail({-1, "time-out"});
    // Ten frames would add up to 5 s, but only 4.5 s of them count towards the wait; the two
    // frames after that pass the limit.
    world.StepFrames(10);
    EXPECT_EQ(sent.size(), attempt + 1) << "4.5 s into the wait after time-out " << attempt;
    world.StepFrames(2);
    ASSERT_EQ(sent.size(), attempt + 2) << "after 5 s";
    EXPECT_EQ(LayoutSent(attempt + 1), "layout.L2");
  }
  EXPECT_EQ(fatal, 0);
  Complete(sent.size() - 1);
  EXPECT_FALSE(card().uploading);
}

TEST_F(Upload, OtherFailuresStopTheUploadAndKeepTheLocalChange) {
  struct Case {
    int code;
    int fatal;
  };
  // Codes 1 and -2 reach the fatal callback, while -401 and -503 end the upload without it. None
  // of the four is retried, unlike the -1 of a time-out.
  for (const Case c : {Case{1, 1}, Case{-2, 1}, Case{-401, 0}, Case{-503, 0}}) {
    sent.clear();
    fatal = 0;
    // Clearing the remote copy and putting L1 back makes each case start like a first change, with
    // L1 taken again as the server's state.
    card().remote.reset();
    card().layoutId = "layout.L1";
    Layout("layout.L2");
    ASSERT_EQ(sent.size(), 1u) << c.code;
    sent[0].fail({c.code, "refused"});
    // Six seconds is longer than the 5 s retry wait, so a retry that should not exist would show
    // up as a second request.
    world.StepFor(6);
    EXPECT_EQ(sent.size(), 1u) << c.code;
    EXPECT_EQ(fatal, c.fatal) << c.code;
    EXPECT_FALSE(card().uploading) << c.code;
    EXPECT_EQ(TextOf(card().layoutId), "layout.L2");
    EXPECT_EQ(TextOf(card().remote->layoutId), "layout.L1");
  }
}

TEST_F(Upload, ACardThatIsNotTheOwnCardIsNeverSent) {
  QylcardInfo other;
  other.layoutId = "layout.L1";
  other.SetInfo({}, {}, {}, {}, {}, std::string("layout.L2"));
  // Listeners are told about a change to any card; only the upload checks that the card belongs to
  // the current user.
  EXPECT_EQ(told, 1);
  EXPECT_TRUE(sent.empty());
  EXPECT_FALSE(other.uploading);
}

}  // namespace
}  // namespace qylvane
