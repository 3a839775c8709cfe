// What the injected hooks need of game services built elsewhere: the game-server request layer, the
// session's user name and its return to the first scene. Those services fill these in when they
// start (a runtime service, `SDKGameServices::Current()`); until then a request fails at once, there
// is no user, and the return to the first scene is logged and skipped.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/core/runtime.h"

namespace qylvane {

struct SDKGameServices {
  static SDKGameServices& Current() { return engine::Runtime::Current().Get<SDKGameServices>(); }

  // A failed command's code and message, as the request layer reports them.
  using RequestError = std::function<void(int code, const std::string& message)>;

  // Sends one game-server command: path, JSON body ("{}" when none), reply, failure, whether input is
  // blocked while it runs.
  std::function<void(const std::string& path, const std::string& json, std::function<void(const std::string&)> ok,
                     RequestError error, bool block)>
      sendRequestToServer;
  // The logged-in user's name; none without a user.
  std::function<std::optional<std::string>()> username;
  // Logs out keeping the SDK's login and starts again at the first scene.
  std::function<void()> backToFirstScene;
};

}  // namespace qylvane
