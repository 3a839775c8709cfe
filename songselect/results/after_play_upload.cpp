/*
 * Sends a scored run to the server and hands out what the answer grants. One shared Attempt
 * carries the parameters and the listener through every callback. Start creates it and Send issues
 * the request; an answer goes to Grant and then to the listener, an error to Failed. Failed can
 * call Send again with the same Attempt, so the cycle repeats until an answer arrives, the player
 * gives up or the request layer takes over.
 */
#include "songselect/results/after_play_upload.h"

#include <string>
#include <utility>

#include "core/save/save_management.h"
#include "engine/core/log.h"
#include "online/payment/payment_service.h"
#include "online/sdk/sdk_helper.h"
#include "online/server/qylvane_server.h"
#include "online/session/session_hooks.h"
#include "songselect/level/level_start.h"
#include "ui/popups/window_canvas_control.h"

namespace qylvane {

// Shared by the answer, error and popup callbacks, which run after Start has returned; the last
// one to go frees it.
struct AfterPlayUpload::Attempt {
  ResultParams params;
  int32_t levelSerial = -1;
  Listener listener;
};

void AfterPlayUpload::Start(ResultParams params, int32_t levelSerial, Listener listener) {
  auto attempt = std::make_shared<Attempt>();
  attempt->params = std::move(params);
  attempt->levelSerial = levelSerial;
  attempt->listener = std::move(listener);
  Send(std::move(attempt), false);
}

void AfterPlayUpload::Send(std::shared_ptr<Attempt> attempt, bool isRetry) {
  QylvaneServer::AfterPlay(
      attempt->params,
      [attempt, isRetry](const AfterPlayResult& answer) {
        Grant(answer);
        // The drops are passed by value, so the answer is still whole when `granted` reads it
        // next.
        if (attempt->listener.dropsDecided) attempt->listener.dropsDecided(answer.dropedItems, answer.extraData);
        if (attempt->listener.granted) attempt->listener.granted(answer);
        if (!isRetry) MaybeAskForStoreReview(attempt->params.completeRate, attempt->levelSerial);
      },
      [attempt](const server_reply::ErrorResult& error) { Failed(attempt, error); });
}

void AfterPlayUpload::Failed(std::shared_ptr<Attempt> attempt, const server_reply::ErrorResult& error) {
  // Signed out, refused or in maintenance: the request layer's own window leads away from this
  // screen, and a second popup over it would offer a retry that cannot succeed.
  if (LevelStart::ShownByRequestLayer(error)) return;
  // Reports empty drops so that the presentation still gets its decision; `granted` stays silent
  // because nothing was granted.
  auto giveUp = [attempt] {
    if (attempt->listener.dropsDecided) attempt->listener.dropsDecided({}, {});
  };
  WindowCanvasControl* popups = WindowCanvasControl::Instance();
  if (!popups) {
    engine::Log::Error("after_play failed (" + std::to_string(error.code) + ") and no popup can ask for a retry");
    giveUp();
    return;
  }
  popups->LocalizedPopupWindow(
      "system.error", "system.uploadFailed",
      [attempt, giveUp](int32_t choice) {
        // Only choice 1 retries, and every other value gives up. A retry that fails comes back
        // through Failed and can open the popup again.
        if (choice == 1) {
          Send(attempt, true);
        } else {
          giveUp();
        }
      },
      1);
}

void AfterPlayUpload::Grant(const AfterPlayResult& answer) {
  PaymentService::AddLevels(answer.dropedLevels);
  PaymentService::AddItems(answer.dropedItems);
  // Adds one per entry, so a product listed twice counts twice.
  for (int32_t product : answer.unlockedProducts) PaymentService::IncreaseOwnedProductCount(product);
  // The unlock state is overwritten with the server's values, not added to. Without a user it is
  // skipped, while the levels, items and products above are still granted.
  if (User* user = SessionHooks::Current().User()) {
    user->unlockInfo.current = answer.currentUnlockProduct;
    user->unlockInfo.progress = answer.unlockProgress;
  }
}

void AfterPlayUpload::MaybeAskForStoreReview(float completeRate, int32_t levelSerial) {
  // Both limits are inclusive: 110 percent at position 24 goes on, position 23 does not, and
  // neither does the -1 of a level outside the catalogue.
  if (completeRate < kStoreReviewRate || levelSerial < kStoreReviewSerial) return;
  SaveManagement& save = SaveManagement::Current();
  if (save.LoadBool(SaveManagement::kStoreReviewShown, false)) return;
  // The flag is saved only when the helper reports success, so after a false the next qualifying
  // run asks again.
  if (SDKHelper::ShowStoreReview()) save.SaveBool(SaveManagement::kStoreReviewShown, true);
}

}  // namespace qylvane
