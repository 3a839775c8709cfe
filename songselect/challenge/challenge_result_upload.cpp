/*
 * Sends a challenge run's record and handles the reply or the failure, with one shared Attempt
 * carrying the record, the callbacks and the input lock through every send. Start takes the lock
 * before the first Send. Failed gives it back and may loop to Send through the retry popup, while
 * Answered brings the stored progress up to date before it passes the answer and the lock on.
 */
#include "songselect/challenge/challenge_result_upload.h"

#include <memory>
#include <string>
#include <utility>

#include "engine/core/log.h"
#include "online/items/global_item_id_control.h"
#include "online/neighbours/challenge_data.h"
#include "online/server/qylvane_server.h"
#include "songselect/challenge/challenge_progress_change.h"
#include "songselect/level/level_start.h"
#include "ui/popups/window_canvas_control.h"

namespace qylvane {

// Shared by the two server callbacks and the retry popup's handler, since each of them can run
// after Start has returned.
struct ChallengeResultUpload::Attempt {
  ChallengeProgress params;
  ShowDrops showDrops;
  AnswerCallback onAnswer;
  kit::InputLock input;
};

void ChallengeResultUpload::Start(ChallengeProgress params, ShowDrops showDrops, AnswerCallback onAnswer) {
  auto attempt = std::make_shared<Attempt>();
  attempt->params = std::move(params);
  attempt->showDrops = std::move(showDrops);
  attempt->onAnswer = std::move(onAnswer);
  attempt->input = kit::InputLock::Take(kit::InputLock::Touch::Plain, false);
  Send(attempt);
}

void ChallengeResultUpload::Send(const std::shared_ptr<Attempt>& attempt) {
  QylvaneServer::AfterPlayInChallenge(
      attempt->params, [attempt](const AfterPlayInChallengeResult& reply) { Answered(attempt, reply); },
      [attempt](const server_reply::ErrorResult& error) { Failed(attempt, error); });
}

void ChallengeResultUpload::Failed(const std::shared_ptr<Attempt>& attempt, const server_reply::ErrorResult& error) {
  attempt->input.Release();
  if (LevelStart::ShownByRequestLayer(error)) return;
  WindowCanvasControl* popups = WindowCanvasControl::Instance();
  if (!popups) {
    engine::Log::Error("after_play_in_challenge failed (" + std::to_string(error.code) + ") with no popup to tell it");
    return;
  }
  if (error.code == kRefusedCode) {
    popups->LocalizedPopupWindow("system.error", "system.uploadFailed", nullptr, 0, std::to_string(error.code));
    return;
  }
  popups->LocalizedPopupWindow(
      "system.error", "system.uploadFailed",
      [attempt](int32_t choice) {
        // Only choice 1 sends again. Any other choice ends the attempt, and onAnswer is then never
        // called.
        if (choice != 1) return;
        // The failure gave the input back; the retry holds it again until its own answer.
        attempt->input = kit::InputLock::Take(kit::InputLock::Touch::Plain, false);
        Send(attempt);
      },
      1);
}

void ChallengeResultUpload::Answered(const std::shared_ptr<Attempt>& attempt, const AfterPlayInChallengeResult& reply) {
  Answer answer;
  answer.reply = reply;
  // Has to come before Set: once the stored progress is the reply's own, the comparison would find
  // no difference.
  answer.changed = ChallengeProgressChange::Changed(ChallengeData::RecordProgress(), reply);
  if (answer.changed) ChallengeData::Set(ChallengeData::ChallengeLevelTable(), reply.progress);
  // The drops and the show callback are copied into the closure, so the screen can run it after
  // the reply is gone.
  answer.grantDrops = [drops = reply.dropPriceItems, show = attempt->showDrops] {
    if (drops.empty()) return;
    // The items are added even when there is no show callback; only displaying them depends on it.
    const std::vector<VisibleItemInfo> visible = GlobalItemIdControl::AddItems(drops);
    if (show && !visible.empty()) show(visible);
  };
  if (attempt->onAnswer) {
    attempt->onAnswer(std::move(answer), std::move(attempt->input));
  } else {
    // With nobody to receive the answer, the grant step has to run here or the drops would not be
    // applied locally.
    answer.grantDrops();
  }
  attempt->input.Release();
}

}  // namespace qylvane
