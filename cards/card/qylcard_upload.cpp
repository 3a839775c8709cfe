/*
 * Sends the logged-in user's card to the server until the server's copy matches it. Install hooks
 * Start into the card record; Start checks the card and runs the Run routine on the game clock's
 * host. Run loops over compare, send and wait, and its callbacks report through a shared Pass. The
 * card lives inside its User, so after each wait Run locks the weak owner again before touching
 * the card.
 */
#include "cards/card/qylcard_upload.h"

#include <string>
#include <utility>

#include "core/app/game_clock.h"
#include "core/app/simple_coroutine.h"
#include "core/text/multi_language_service.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "online/server/qylvane_server.h"
#include "online/session/account_control.h"
#include "ui/popups/window_canvas_control.h"

namespace qylvane {
namespace {

// What one request's callbacks report to the routine; they never touch the card, which may be gone.
struct Pass {
  bool uploaded = false;
  bool timedOut = false;
  bool cancelled = false;
};

std::shared_ptr<User> SessionUser() {
  AccountControl* account = AccountControl::Instance();
  return account ? account->user : nullptr;
}

void NetworkErrorPopup() {
  WindowCanvasControl* canvas = WindowCanvasControl::Instance();
  if (!canvas) {
    engine::Log::Error("The card upload failed and no popup can say so");
    return;
  }
  canvas->PopupWindow(
      MultiLanguageService::GetLocaleText("system.error"),
      MultiLanguageService::GetLocaleText("system.networkError") + " (0)",
      [](int32_t) {
        if (AccountControl* account = AccountControl::Instance()) account->BackToFirstScene();
      },
      0);
}

// Gives the flag back on every way the routine ends, while the card still exists.
class UploadingFlag {
 public:
  // The card is held by plain reference, which is valid only while its User lives; the weak
  // pointer lets the destructor find that out first.
  UploadingFlag(QylcardInfo& card, std::weak_ptr<User> owner) : card_(card), owner_(std::move(owner)) {
    card_.uploading = true;
  }
  ~UploadingFlag() {
    if (auto user = owner_.lock(); user && &user->qylcard == &card_) card_.uploading = false;
  }
  // A copy would clear the flag when it died, while the routine was still running.
  UploadingFlag(const UploadingFlag&) = delete;
  UploadingFlag& operator=(const UploadingFlag&) = delete;

 private:
  QylcardInfo& card_;
  std::weak_ptr<User> owner_;
};

}  // namespace

void QylcardUpload::Install() { QylcardInfo::SetUploadStarter(&QylcardUpload::Start); }

QylcardUpload::Services& QylcardUpload::Current() { return engine::Runtime::Current().Get<Services>(); }

bool QylcardUpload::RequestLayerShowedPopup(int32_t code) { return code == -401 || code == -403 || code == -503; }

void QylcardUpload::Start(QylcardInfo& card) {
  // Nothing is lost by dropping this call: the running routine compares the card again after every
  // successful pass.
  if (card.uploading) return;
  Services& services = Current();
  std::shared_ptr<User> user = services.user ? services.user() : SessionUser();
  // Only the logged-in user's own card is uploaded.
  if (!user || &user->qylcard != &card) return;
  engine::Behaviour* host = GameClock::Current().host();
  if (!host) {
    engine::Log::Error("No app root to upload the card from");
    return;
  }
  host->StartRoutine(Run(card, user), "QylcardUpload");
}

engine::Routine QylcardUpload::Run(QylcardInfo& card, std::weak_ptr<User> owner) {
  UploadingFlag flag(card, owner);
  bool cancelled = false;
  while (!cancelled) {
    {
      // The strong pointer stays inside this block, so the routine does not keep a User alive
      // while it waits.
      std::shared_ptr<User> user = owner.lock();
      if (!user || &user->qylcard != &card) break;
      // Without a known server state there is nothing to compare with, and the routine ends.
      if (!card.remote || !card.remote->IsDifferent(&card)) break;
    }
    // A fresh Pass per request: a late answer to a timed-out request writes to the old one and
    // cannot be taken for the current answer.
    auto pass = std::make_shared<Pass>();
    // If the bio is "A" when sent and "B" by the time of the answer, `remote` becomes "A", the
    // card still differs, and the next pass sends "B".
    const QylcardInfo copy = card.ContentCopy();
    Services& services = Current();
    const Send send = services.send ? services.send : Send(&QylvaneServer::SetQylcard);
    send(
        copy, [pass] { pass->uploaded = true; },
        [pass](const ErrorResult& error) {
          if (error.code == -1) {
            pass->timedOut = true;
            return;
          }
          // Set before any popup, so the routine stops whichever way the failure is shown.
          pass->cancelled = true;
          if (RequestLayerShowedPopup(error.code)) return;
          Services& now = Current();
          if (now.fatal) {
            now.fatal();
          } else {
            NetworkErrorPopup();
          }
        });
    // Awaited as named locals: a temporary with a destructor must not live across the suspension.
    engine::WaitUntil answered([pass] { return pass->uploaded || pass->timedOut || pass->cancelled; });
    co_await answered;
    if (pass->timedOut) {
      engine::Routine retry = SimpleCoroutine::Delay(kRetrySeconds, [] {});
      co_await std::move(retry);
      // Goes back to the top, where the owner is checked and a new copy taken, so the retry
      // carries the newest content.
      continue;
    }
    if (pass->cancelled) {
      cancelled = true;
      continue;
    }
    std::shared_ptr<User> user = owner.lock();
    if (!user || &user->qylcard != &card) break;
    // Stores what was sent, not the card as it is now, which may have changed during the wait.
    card.remote = std::make_unique<QylcardInfo>(copy);
  }
}

}  // namespace qylvane
