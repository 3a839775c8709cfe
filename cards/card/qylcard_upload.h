// The own card's upload ("set_qylcard"): one routine per card on the game clock's host (the app root),
// so that it outlives scene switches. Each pass sends a copy of the six content fields while the card differs from
// `remote`; changes merged meanwhile go with the next pass, so one request at most is in flight and the newest state
// reaches the server. Only code 0 counts as uploaded. A time-out (-1) sends again after 5 s of the game clock; any
// other failure stops the routine with the network-error popup, whose close goes back to the first scene, except the
// statuses whose popup the request layer already showed.
#pragma once

#include <functional>
#include <memory>

#include "core/catalogue/qylcard_info.h"
#include "engine/core/behaviour.h"
#include "engine/core/routine.h"
#include "online/server/resp.h"
#include "online/session/user.h"

namespace qylvane {

class QylcardUpload {
 public:
  using ErrorResult = server_reply::ErrorResult;
  using Send = std::function<void(const QylcardInfo& copy, std::function<void()> onComplete,
                                  std::function<void(const ErrorResult&)> onError)>;

  static constexpr double kRetrySeconds = 5.0;

  // What the routine reaches; each defaults to the game's own when left empty.
  struct Services {
    // The command (QylvaneServer::SetQylcard).
    Send send;
    // The logged-in user (the session's).
    std::function<std::shared_ptr<User>()> user;
    // A failure that stops the upload (the popup and the way back to the first scene).
    std::function<void()> fatal;
  };

  // Makes this the card record's upload (QylcardInfo::SetUploadStarter).
  static void Install();
  static Services& Current();

  // Starts the routine for `card` unless one runs; a card that is not the logged-in user's own is not
  // uploaded.
  static void Start(QylcardInfo& card);

  // The request layer showed its own popup for these codes (-401, -403, -503).
  static bool RequestLayerShowedPopup(int32_t code);

 private:
  static engine::Routine Run(QylcardInfo& card, std::weak_ptr<User> owner);
};

}  // namespace qylvane
