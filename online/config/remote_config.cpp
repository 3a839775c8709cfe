/*
 * Runs a chain of HTTP GETs whose answers are parsed into one shared State. GetConfig loads the
 * review record if the options ask for it, then the public one, and ServerStep then loads the
 * server configuration and passes it to Check, which decides the result the callback gets. Each
 * completion starts the next step, so the order is fixed, and a review file that fails to load
 * does not stop the chain. Pending requests hold the State weakly: once the RemoteConfig is
 * destroyed, a late answer is dropped and the chain ends without a callback.
 */
#include "online/config/remote_config.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/core/logged_call.h"
#include "engine/net/http_client.h"
#include "engine/text/json_reader.h"
#include "online/config/config_check.h"
#include "online/request/log_excerpt.h"
#include "online/sdk/sdk_helper.h"

#ifndef QV_REVIEW_BUILD
// A build that does not define the setting counts as a release build: ReviewBuild() is false, and
// so is the default of Options::reviewBuild.
#define QV_REVIEW_BUILD 0
#endif

namespace qylvane {

// Held by shared_ptr so that a pending request can watch it through a weak_ptr. The loaded values
// start empty and are replaced in place by later answers; the accessors return references into
// this object, so callers must not keep them past the RemoteConfig.
struct RemoteConfig::State {
  Options options;
  std::optional<ReviewConfig> reviewConfig;
  std::optional<PublicReviewConfig> publicReviewConfig;
  std::optional<ServerConfig> serverConfig;
  std::optional<VersionConfig> config;
  std::optional<std::string> resourceVersion;
};

namespace {

using StatePtr = std::shared_ptr<RemoteConfig::State>;
using WeakState = std::weak_ptr<RemoteConfig::State>;
using State = RemoteConfig::State;
using Options = RemoteConfig::Options;

// Any 2xx status counts: 204 passes, while 304 and 404 fail, as does a request that got no
// response.
bool Successful(const engine::HttpResult& result) {
  return result.responded && result.status >= 200 && result.status < 300;
}

// One GET with the chain's time-out; `then` runs on the main thread while the chain's state lives.
void Fetch(const StatePtr& state, std::string url, RequestHeaders headers,
           std::function<void(const StatePtr&, const engine::HttpResult&)> then) {
  engine::HttpRequestSpec request;
  request.url = std::move(url);
  request.headers = std::move(headers);
  request.timeoutSeconds = state->options.timeoutSeconds;
  engine::HttpClient::Current().Send(
      std::move(request), [weak = WeakState(state), then = std::move(then)](const engine::HttpResult& result) {
        // The lock also keeps the State alive while `then` runs, so a callback that destroys the
        // RemoteConfig does not pull the State away from the step that called it.
        if (StatePtr live = weak.lock()) then(live, result);
      });
}

// A review file that loads replaces the record; any failure keeps the earlier one, silently.
template <class Record>
void KeepIfReadable(const engine::HttpResult& result, std::optional<Record>& record) {
  if (!Successful(result)) return;
  engine::Result<Record> read = engine::ReadJson<Record>(result.body);
  if (read) record = std::move(*read);
}

// An empty callback is allowed: the result is dropped, but what the chain loaded stays in the
// State.
void Report(const RemoteConfig::Callback& callback, const SDKGetConfigResult& result) {
  if (callback) engine::LoggedCall("RemoteConfig.GetConfig", [&] { callback(result); });
}

void Check(State& state, const RemoteConfig::Callback& callback);

// Makes at most two requests: a failed game-server attempt calls this again with
// `useBackupAddress` true, and that attempt reports its failure instead of trying again.
void ServerStep(const StatePtr& state, RemoteConfig::Callback callback, bool useBackupAddress) {
  const Options& options = state->options;
  std::string url;
  RequestHeaders headers;
  if (useBackupAddress) {
    // Host and path are joined as they stand, so one of them must bring the slash. The backup
    // request carries no extra headers.
    url = options.configHost + options.backupConfigPath;
  } else {
    std::optional<std::string> built = options.buildHttpUrl ? options.buildHttpUrl(options.configUpdatePath)
                                                            : SDKHelper::BuildHttpUrl(options.configUpdatePath);
    // No game-server address (the facade has no SDK yet): the attempt fails like any other.
    if (!built || built->empty()) {
      ServerStep(state, std::move(callback), true);
      return;
    }
    url = std::move(*built);
    headers = options.requestHeaders ? options.requestHeaders() : SDKHelper::GetRequestHeaders(url);
  }
  // `url` is copied into the call and into the closure, which needs it for the error log. Moving
  // it into the call could leave the closure an empty string, because the order in which arguments
  // are evaluated is not fixed.
  Fetch(
      state, url, std::move(headers),
      [callback = std::move(callback), useBackupAddress, url](const StatePtr& live, const engine::HttpResult& result) {
        // A 200 answer with an HTML body from the game server cannot be parsed and leads to the
        // backup file; the same body from the backup address gives ContentParseFailed, and a 404
        // from there gives RequestFailed.
        if (Successful(result)) {
          engine::Result<ServerConfig> config = ServerConfig::Read(result.body);
          if (config) {
            // Stored before the check, which reads the configuration from the State.
            live->serverConfig = std::move(*config);
            Check(*live, callback);
            return;
          }
          if (useBackupAddress) {
            engine::Log::Error("Json parse error : " + LogExcerpt(result.body));
            Report(callback, SDKGetConfigResult::ContentParseFailed());
            return;
          }
        } else if (useBackupAddress) {
          engine::Log::Error(result.responded ? "Config update server (" + url +
                                                    ") is not available :" + std::to_string(result.status)
                                              : std::string("Config update server is not available"));
          Report(callback, SDKGetConfigResult::RequestFailed());
          return;
        }
        // Reached only from the game-server attempt, whether the request failed or its body was
        // unreadable.
        ServerStep(live, callback, true);
      });
}

// Updates `config` and `resourceVersion` before it reports, so the callback can already read both
// through the accessors.
void Check(State& state, const RemoteConfig::Callback& callback) {
  if (!state.serverConfig) {
    // Nothing has loaded yet: there is nothing to decide on.
    Report(callback, SDKGetConfigResult::ContentParseFailed());
    return;
  }
  ConfigCheck::Build build{state.options.appVersion, state.options.platformId, SDKHelper::Language()};
  ConfigCheck check = ConfigCheck::Decide(*state.serverConfig, build);
  // A run that looked for this build's record and found none leaves none: the old address must not stand.
  if (check.searchedRecords)
    state.config = check.matched ? std::optional(state.serverConfig->configs[*check.matched]) : std::nullopt;
  // Unlike `config`, an earlier resource version survives a check that yields none.
  if (check.resourceVersion) state.resourceVersion = check.resourceVersion;
  // This case ends without a callback, so `check.result` is dereferenced below only for outcomes
  // that are not fatal.
  if (check.Fatal()) {
    engine::Log::Error("The app version '" + state.options.appVersion + "' cannot be read");
    SDKHelper::InternalErrorForceExit();
    return;
  }
  Report(callback, *check.result);
}

}  // namespace

// `appVersion` is not among the settings and stays empty here; the caller has to fill it in before
// the check, which passes it to the decision.
RemoteConfig::Options RemoteConfig::Options::FromSettings(const GameServerSettings& settings) {
  Options options;
  options.configHost = settings.configHost;
  options.backupConfigPath = settings.backupConfigPath;
  options.reviewConfigPath = settings.reviewConfigPath;
  options.publicReviewConfigPath = settings.publicReviewConfigPath;
  options.configUpdatePath = settings.configUpdatePath;
  options.timeoutSeconds = settings.configTimeoutSeconds;
  return options;
}

RemoteConfig::RemoteConfig(Options options) : state_(std::make_shared<State>()) {
  state_->options = std::move(options);
}

RemoteConfig::~RemoteConfig() = default;

bool RemoteConfig::ReviewBuild() { return QV_REVIEW_BUILD != 0; }

// The steps are put together back to front: the public step is packed first, so that it can either
// start at once or wait as the completion of the review request. It runs once per call, which is
// why it may move the callback out of itself.
void RemoteConfig::GetConfig(Callback callback) {
  auto publicStep = [callback = std::move(callback)](const StatePtr& state) mutable {
    Fetch(state, state->options.configHost + state->options.publicReviewConfigPath, {},
          [callback = std::move(callback)](const StatePtr& live, const engine::HttpResult& result) {
            KeepIfReadable(result, live->publicReviewConfig);
            ServerStep(live, callback, false);
          });
  };
  if (!state_->options.reviewBuild) {
    publicStep(state_);
    return;
  }
  Fetch(state_, state_->options.configHost + state_->options.reviewConfigPath, {},
        [publicStep = std::move(publicStep)](const StatePtr& live, const engine::HttpResult& result) mutable {
          KeepIfReadable(result, live->reviewConfig);
          publicStep(live);
        });
}

void RemoteConfig::GetServerConfig(Callback callback, bool useBackupAddress) {
  ServerStep(state_, std::move(callback), useBackupAddress);
}

// With no server configuration loaded, the callback gets ContentParseFailed.
void RemoteConfig::CheckConfig(const Callback& callback) { Check(*state_, callback); }

const std::optional<ReviewConfig>& RemoteConfig::reviewConfig() const { return state_->reviewConfig; }
const std::optional<PublicReviewConfig>& RemoteConfig::publicReviewConfig() const { return state_->publicReviewConfig; }
const std::optional<ServerConfig>& RemoteConfig::serverConfig() const { return state_->serverConfig; }
const std::optional<VersionConfig>& RemoteConfig::config() const { return state_->config; }
const std::optional<std::string>& RemoteConfig::resourceVersion() const { return state_->resourceVersion; }

}  // namespace qylvane
