// The "after_play" upload of one scored run and what its answer grants: the dropped levels and items,
// one more owned count of every product it unlocked, the auto-unlock progress (the dot balance is set by
// the command itself), and after a successful first attempt possibly the store review. A failure that
// the request layer has not already told the player opens a retry-or-give-up popup; a retry sends the
// same record again, gameplay id included, so the server counts the play once.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/save/result_params.h"
#include "online/payment/owned_item_info.h"
#include "online/server/command_results.h"
#include "online/server/resp.h"

namespace qylvane {

class AfterPlayUpload {
 public:
  // What the upload tells the screen; each may be empty.
  struct Listener {
    // The answer, after every grant: the dot-gain display starts from it.
    std::function<void(const AfterPlayResult&)> granted;
    // The drops and extra data the presentation shows: the answer's, or empty ones when the player
    // gave the upload up.
    std::function<void(std::vector<OwnedItemInfo>, std::vector<ExtraData>)> dropsDecided;
  };

  // The store review is asked for after a first attempt at this rate (percent) or more, on a level at
  // this catalogue position or later.
  static constexpr float kStoreReviewRate = 110.0f;
  static constexpr int32_t kStoreReviewSerial = 24;

  // Sends the first attempt. `levelSerial` is the level's catalogue position (-1 outside it).
  static void Start(ResultParams params, int32_t levelSerial, Listener listener);

  // The answer's grants, in their order; the first attempt may end with the store review.
  static void Grant(const AfterPlayResult& answer);
  static void MaybeAskForStoreReview(float completeRate, int32_t levelSerial);

 private:
  struct Attempt;
  static void Send(std::shared_ptr<Attempt> attempt, bool isRetry);
  static void Failed(std::shared_ptr<Attempt> attempt, const server_reply::ErrorResult& error);
};

}  // namespace qylvane
