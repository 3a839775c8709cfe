// The "after_play_in_challenge" upload of one challenge run, holding the touch blocker from the start
// until the screen is done with the answer. It keeps the challenge progress in step with the reply
// and hands the screen whether the reply changed it, together with the grant-and-show step of the
// dropped items and the input it holds.
//   - A failure gives the input back first. One the request layer has already shown (signed out,
//     refused, maintenance) ends there; code 1 (the server would not take the run) is told to the
//     player with its code; any other asks to retry, and a retry takes the input again and sends the
//     same record.
//   - The drops are the server's grants: they are applied locally and shown whatever the progress
//     did, so that the local balances never fall behind the server's.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/catalogue/challenge_progress_item.h"
#include "online/items/visible_item_info.h"
#include "online/server/command_params.h"
#include "online/server/command_results.h"
#include "online/server/resp.h"
#include "ui/kit/input_lock.h"

namespace qylvane {

class ChallengeResultUpload {
 public:
  // The server would not take this run.
  static constexpr int32_t kRefusedCode = 1;

  struct Answer {
    AfterPlayInChallengeResult reply;
    // The reply changed the progress on its level; the challenge data holds the reply's progress then.
    bool changed = false;
    // Grants the dropped items and shows them; does nothing without drops. Run it once.
    std::function<void()> grantDrops;
  };
  // The answer and the input held since the upload started; whoever takes `input` gives it back.
  using AnswerCallback = std::function<void(Answer answer, kit::InputLock input)>;
  // Shows the granted drops that have something to show (the items-received panel); may be empty.
  using ShowDrops = std::function<void(const std::vector<VisibleItemInfo>& shown)>;

  // Takes one plain touch-blocker count and sends the first attempt.
  static void Start(ChallengeProgress params, ShowDrops showDrops, AnswerCallback onAnswer);

 private:
  struct Attempt;
  static void Send(const std::shared_ptr<Attempt>& attempt);
  static void Failed(const std::shared_ptr<Attempt>& attempt, const server_reply::ErrorResult& error);
  static void Answered(const std::shared_ptr<Attempt>& attempt, const AfterPlayInChallengeResult& reply);
};

}  // namespace qylvane
