// The challenge result upload against a scripted loopback server, on the game's boot for its popups:
// the retry holds input again and answers once, code 1 is told without a retry, a reply that lacks
// its own level changes nothing and holds nothing, and the drops are the server's grants whatever the
// progress did. The rate it sends is the challenge formula's.
#include "songselect/challenge/challenge_result_upload.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/text/json_writer.h"
#include "frontend/boot/game_boot.h"
#include "gameplay/modes/inside_level_result.h"
#include "online/neighbours/challenge_data.h"
#include "online/payment/payment_service.h"
#include "online/sdk/sdk_helper.h"
#include "online/server/qylvane_server.h"
#include "online/session/session_hooks.h"
#include "tests/online/request/request_world.h"
#include "tests/support/frame_pump.h"
#include "tests/support/stub_sdk.h"
#include "ui/blocking/touch_blocker.h"
#include "ui/popups/window_control.h"
#include "ui/popups/window_stack.h"

namespace qylvane {
namespace {

using testing::RequestWorld;

// The data is spliced in as raw JSON, so it has to be valid JSON itself: Envelope("null", 1) gives
// {"code":1,"message":"","data":null}.
std::string Envelope(const std::string& data, int code = 0) {
  return R"({"code":)" + std::to_string(code) + R"(,"message":"","data":)" + data + "}";
}

// Fills only the counts the rate is worked out from and leaves the rest of the result at its
// defaults.
InsideLevelResult ChallengeRun(int allComboNum, int perfect, int maxPerfect, int early, int late,
                               int challengeTimeComboNum) {
  InsideLevelResult r;
  r.allComboNum = allComboNum;
  r.perfect = perfect;
  r.maxPerfect = maxPerfect;
  r.early = early;
  r.late = late;
  r.challengeTimeComboNum = challengeTimeComboNum;
  return r;
}

class ChallengeResultUploadTest : public ::testing::Test {
 protected:
  ChallengeResultUploadTest() {
    GameBoot::Options boot;
    boot.online = false;
    boot.startUpSteps = false;
    GameBoot::Boot(boot);
    // The rig is a member, so its server is already there when this body asks for its address.
    SDKHelper::SetImplement(std::make_shared<testing::StubSDK>(rig.server.Url("")));
    user->_id = "u-1";
    // The starting balance the drop tests add to: 10 dropped dots make 15, and 7 make 12.
    user->dot = 5;
    PaymentService::Init(user);
    SessionHooks::Current().user = [this] { return user.get(); };
    // Level 1002 starts out recorded as not passed, so a reply that passes it counts as a change.
    ChallengeData::Set(std::make_shared<ChallengeLevelTable>(std::vector<ChallengeLevelInfo>{}), {{1002, false}});
  }

  // Answers every request with the replies in turn (the last one again once they run out).
  void Answer(std::vector<std::pair<int, std::string>> replies) {
    // The queue is shared, so copies of the handler use up the same replies. It must hold at least
    // one, since the last reply is read by back() and stays in place.
    auto left = std::make_shared<std::vector<std::pair<int, std::string>>>(std::move(replies));
    rig.Script([this, left](const RequestWorld::Received& request) {
      bodies.push_back(request.body);
      // This copies the pair, so the status and text stay valid after the front entry is erased.
      const auto [status, text] = left->size() > 1 ? left->front() : left->back();
      if (left->size() > 1) left->erase(left->begin());
      // A failing status goes back as plain text; only a 200 is sealed for the request it answers.
      if (status != 200) return RequestWorld::Reply{status, {}, text};
      return RequestWorld::SealedFor(request, text);
    });
  }

  void Start(ChallengeProgress params) {
    ChallengeResultUpload::Start(
        std::move(params), [this](const std::vector<VisibleItemInfo>& items) { shown.push_back(items); },
        [this](ChallengeResultUpload::Answer answer, kit::InputLock input) {
          answers.push_back(answer);
          // The lock belongs to this parameter, so input is given back when the callback returns;
          // whether it is held has to be read in here.
          heldWithTheAnswer = input.holds();
          // The drops are credited when the taker of the answer calls this, which is why the
          // balance is checked only after an answer has arrived.
          answer.grantDrops();
        });
  }

  // The newest popup once one other than `answered` (which may still be closing) is on top.
  WindowControl* Popup(engine::Ref<WindowControl> answered = {}) {
    // Waiting for a different window matters after a retry, when the answered popup may still be
    // on top. If the wait gives up, whatever is on top is returned, which may be null.
    testing::StepUntil(rig.world, [answered] {
      const WindowControl* top = WindowStack::Current().Top();
      return top != nullptr && top != answered.Get();
    });
    return WindowStack::Current().Top();
  }
  void AwaitAnswers(size_t count) {
    EXPECT_TRUE(testing::StepUntil(rig.world, [&] { return answers.size() >= count; })) << "an answer";
  }

  RequestWorld rig;
  std::shared_ptr<User> user = std::make_shared<User>();
  std::vector<std::string> bodies;
  std::vector<ChallengeResultUpload::Answer> answers;
  // One list of items for each time the upload asked for drops to be shown.
  std::vector<std::vector<VisibleItemInfo>> shown;
  bool heldWithTheAnswer = false;
};

TEST_F(ChallengeResultUploadTest, TheUploadedRateAddsAFifthOfTheChallengeTimeShare) {
  struct Case {
    InsideLevelResult run;
    float rate;
  };
  // 90 + 5 of 100, and 3 + 2 + 5 of 20 in challenge time: 0.95 + 0.2 × 0.5.
  const std::vector<Case> cases = {{ChallengeRun(100, 90, 5, 3, 2, 20), 1.05f},
                                   {ChallengeRun(100, 90, 5, 3, 2, 0), 0.95f + 0.2f * 10}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(QylvaneServer::BuildChallengeProgress(1002, c.run).completeRate, c.rate);
}

TEST_F(ChallengeResultUploadTest, ARetryHoldsInputAgainSendsTheSameRecordAndAnswersOnce) {
  const std::string passed =
      Envelope(R"({"levelId":1002,"progress":[{"levelId":1002,"passed":true}],"dropPriceItems":[]})");
  // Two failures and then a success make two popups and three requests.
  Answer({{500, "down"}, {500, "down"}, {200, passed}});
  Start(QylvaneServer::BuildChallengeProgress(1002, ChallengeRun(10, 9, 0, 0, 0, 0)));
  EXPECT_TRUE(TouchBlocker::Blocked());
  engine::Ref<WindowControl> answered;
  for (int failure = 0; failure < 2; ++failure) {
    WindowControl* popup = Popup(answered);
    ASSERT_TRUE(popup);
    // Remembered so that the next round waits for the second failure's popup and does not answer
    // this one again.
    answered = popup;
    EXPECT_FALSE(TouchBlocker::Blocked()) << "the failure gave the input back";
    // Read before the next frame: the loopback server may answer the retry within that frame.
    popup->Submit(1);
    EXPECT_TRUE(TouchBlocker::Blocked()) << "the retry holds it again";
    rig.world.Step();
  }
  AwaitAnswers(1);
  // Half a second more, so that a second answer to the same upload would be counted below.
  rig.world.StepFor(0.5);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_TRUE(heldWithTheAnswer);
  EXPECT_TRUE(answers[0].changed);
  EXPECT_FALSE(TouchBlocker::Blocked()) << "given back once, by the answer's taker";
  ASSERT_EQ(bodies.size(), 3u);
  // A retry sends the first record again, byte for byte.
  EXPECT_EQ(bodies[1], bodies[0]);
  EXPECT_EQ(bodies[2], bodies[0]);
  EXPECT_EQ(ChallengeData::RecordProgress(), (std::vector<ChallengeProgressItem>{{1002, true}}));
}

TEST_F(ChallengeResultUploadTest, CodeOneIsToldWithItsCodeAndNotRetried) {
  // The HTTP status is 200; the failure is only in the envelope's code.
  Answer({{200, Envelope("null", 1)}});
  Start(QylvaneServer::BuildChallengeProgress(1002, ChallengeRun(10, 9, 0, 0, 0, 0)));
  WindowControl* popup = Popup();
  ASSERT_TRUE(popup);
  EXPECT_NE(popup->tipTextText->text().find("(1)"), std::string::npos) << popup->tipTextText->text();
  EXPECT_FALSE(TouchBlocker::Blocked());
  // The same button that retried in the test above only closes the popup here: no second request
  // follows and no answer is given.
  popup->Submit(1);
  rig.world.StepFor(0.5);
  EXPECT_EQ(bodies.size(), 1u);
  EXPECT_TRUE(answers.empty());
  EXPECT_EQ(WindowStack::Current().Top(), nullptr);
}

TEST_F(ChallengeResultUploadTest, AReplyWithoutItsLevelChangesNothingYetItsDropsAreGranted) {
  Answer({{200, Envelope(R"({"levelId":1002,"progress":[{"levelId":1001,"passed":true}],)"
                         R"("dropPriceItems":[{"itemId":"dot","num":10}]})")}});
  Start(QylvaneServer::BuildChallengeProgress(1002, ChallengeRun(10, 9, 0, 0, 0, 0)));
  AwaitAnswers(1);
  rig.world.Step();
  // The reply is for level 1002 but lists only 1001, so there is nothing to compare and the record
  // keeps 1002 as not passed.
  EXPECT_FALSE(answers[0].changed);
  EXPECT_EQ(ChallengeData::RecordProgress(), (std::vector<ChallengeProgressItem>{{1002, false}}));
  // 5 dots at the start and 10 dropped.
  EXPECT_EQ(PaymentService::Dots(), 15);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_FALSE(TouchBlocker::Blocked());
}

TEST_F(ChallengeResultUploadTest, AnUnchangedProgressStillGrantsWhatTheServerDropped) {
  // Puts the same level table back and changes only the record, so the reply's pass is no news.
  ChallengeData::Set(ChallengeData::ChallengeLevelTable(), {{1002, true}});
  Answer({{200, Envelope(R"({"levelId":1002,"progress":[{"levelId":1002,"passed":true}],)"
                         R"("dropPriceItems":[{"itemId":"dot","num":7}]})")}});
  Start(QylvaneServer::BuildChallengeProgress(1002, ChallengeRun(10, 9, 0, 0, 0, 0)));
  AwaitAnswers(1);
  EXPECT_FALSE(answers[0].changed);
  // 5 dots at the start and 7 dropped, although the progress is unchanged.
  EXPECT_EQ(PaymentService::Dots(), 12);
}

}  // namespace
}  // namespace qylvane
