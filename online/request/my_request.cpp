/*
 * Builds a game-server request, sends it and turns the answer into callbacks, popups and game
 * effects. The caller makes it with Create, adds headers, a body and actions, then calls Send,
 * whose callback keeps the object alive until OnReceipt. From there a missing response goes to the
 * error actions, while a response first runs the actions for its status. A success is then opened
 * with the shared keys and applies its header effects before the On actions; a failure may ask for
 * a popup before the error actions. Keys and popup flags live in one state shared by all requests.
 */
#include "online/request/my_request.h"

#include <stdexcept>

#include "core/app/app_hooks.h"
#include "core/save/save_management.h"
#include "core/text/multi_language_service.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/crypto/rsa_public_key.h"
#include "engine/platform/device_identifier.h"
#include "engine/text/date_time.h"
#include "engine/text/json_reader.h"
#include "online/neighbours/achievement_updates.h"
#include "online/request/log_excerpt.h"
#include "online/request/request_layer_services.h"
#include "online/request/response_opener.h"
#include "online/sdk/desktop_sdk.h"
#include "online/sdk/sdk_helper.h"
#include "ui/popups/window_control.h"
#include "ui/toasts/toast_control.h"

namespace qylvane {

namespace {

// The process's share of the request layer: the reply keys and the two popup flags. A flag remembers
// the frame its popup was asked for, because the window only counts as open once it has started.
struct RequestLayerState {
  // Set once settings have been applied, even if their public key was unusable, so that Keys does
  // not load the file again for each request.
  bool configured = false;
  ResponseKeys keys;
  bool gameResourceExpiredPopupShow = false;
  // -1 stands for a popup that has not been asked for yet.
  int64_t gameResourceExpiredAskedFrame = -1;
  bool serverUnderMaintenancePopupShow = false;
  int64_t serverUnderMaintenanceAskedFrame = -1;
};

RequestLayerState& State() { return engine::Runtime::Current().Get<RequestLayerState>(); }

// Replaces the keys of all requests, including those already sent, since a reply is opened with
// the keys held when it arrives.
void ApplySettings(RequestLayerState& state, const GameServerSettings& settings) {
  settings.ApplyTransportSettings();
  state.keys.aesKey.assign(settings.responseKey.begin(), settings.responseKey.end());
  state.keys.aesIv.assign(settings.responseIv.begin(), settings.responseIv.end());
  // Cleared first, so that settings with a missing or unusable public key do not leave the
  // previous one in force.
  state.keys.serverKey.reset();
  if (settings.serverPublicKey.empty()) {
    engine::Log::Warning("No game-server public key is configured: sealed replies will fail their check");
  } else if (engine::Result<engine::RsaPublicKey> key = engine::RsaPublicKey::FromBase64Der(settings.serverPublicKey)) {
    state.keys.serverKey = *key;
  } else {
    engine::Log::Error("The game-server public key is not usable: " + key.error());
  }
  state.configured = true;
}

// Loads the settings file on first use unless Configure came first. Send relies on this side
// effect as well as OnSuccess on the result.
const ResponseKeys& Keys() {
  RequestLayerState& state = State();
  if (!state.configured) ApplySettings(state, GameServerSettings::LoadAtStart());
  return state.keys;
}

int64_t FrameNow() { return engine::Runtime::Current().Get<engine::Time>().frameCount(); }

// A flag of a popup whose window is no longer open is stale (closed by other means), unless the popup
// was asked for in this very frame and has not started yet.
void ClearIfNoWindow(bool& flag, int64_t askedFrame) {
  // A popup asked for in frame 100 keeps its flag during a check in frame 100; in frame 101 the
  // flag is dropped if no window is active.
  if (!WindowControl::HasActiveWindow() && askedFrame != FrameNow()) flag = false;
}

std::string ForLog(const std::string& text) { return LogExcerpt(text); }

// A value with a line break (or a NUL) would make the HTTP client refuse the whole request. Some
// values come from the server (the sync ids): such a value is left out, so one bad answer does not
// fail every later request.
bool Sendable(const std::string& name, const std::string& value) {
  // The length 3 is given explicitly because a view made from the bare literal would end before
  // its NUL.
  if (value.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos) return true;
  engine::Log::Warning("Left out the request header \"" + name + "\": its value holds a line break");
  return false;
}

// Empty both when the hook is not installed and when it reports no user, so callers treat the two
// alike.
std::optional<std::string> SessionUser() {
  RequestLayerServices& services = RequestLayerServices::Current();
  if (!services.Check(bool(services.sessionUserId), "user")) return std::nullopt;
  return services.sessionUserId();
}

void RunHook(const std::function<void()>& hook, std::string_view name) {
  if (RequestLayerServices::Current().Check(bool(hook), name)) hook();
}

// A missing hook gives an empty text, so the header built from it is still sent, with an empty
// value.
std::string HookText(const std::function<std::string()>& hook, std::string_view name) {
  return RequestLayerServices::Current().Check(bool(hook), name) ? hook() : std::string();
}

// One entry of the new-achievements header, for example {"achievementId": "x", "show": true}.
// Without "show" the achievement is recorded but brings no toast.
struct AchieveAchievementInfo {
  std::string achievementId;
  bool show = false;
  static constexpr auto Fields() {
    return engine::FieldList(engine::Field("achievementId", &AchieveAchievementInfo::achievementId),
                             engine::Field("show", &AchieveAchievementInfo::show));
  }
};

struct AchieveAchievementInfoList {
  std::vector<AchieveAchievementInfo> achievements;
  static constexpr auto Fields() {
    return engine::FieldList(engine::Field("achievements", &AchieveAchievementInfoList::achievements));
  }
};

struct AchievementExtraAwardsInfo {
  std::vector<std::string> awards;
  static constexpr auto Fields() {
    return engine::FieldList(engine::Field("awards", &AchievementExtraAwardsInfo::awards));
  }
};

// Used only to name what was skipped in the warning about an unverified reply. An effect header
// added to ApplyHeaderEffects belongs here too, or its loss goes unlogged.
constexpr std::string_view kEffectHeaders[] = {"new-achievements", "achievement-extra-awards", "game-resource-expired",
                                               "broadcast-expires", "mail-expires"};

// Only result 1 runs onConfirm. A popup closed with another result therefore leaves its flag set,
// and ClearIfNoWindow is what resets it later.
void Popup(AppHooks::PopupRequest request, std::function<void()> onConfirm) {
  AppHooks::Current().ShowPopup(request, [onConfirm = std::move(onConfirm)](int result) {
    if (result == 1 && onConfirm) onConfirm();
  });
}

AppHooks::PopupRequest KeyPopup(std::string titleKey, std::string textKey) {
  AppHooks::PopupRequest request;
  request.titleKey = std::move(titleKey);
  request.textKey = std::move(textKey);
  return request;
}

// Puts finished texts in the two key fields and marks them with plainTexts, for texts already
// translated or taken from a reply.
AppHooks::PopupRequest TextPopup(std::string title, std::string text) {
  AppHooks::PopupRequest request = KeyPopup(std::move(title), std::move(text));
  request.plainTexts = true;
  return request;
}

const char kAbnormalUserDateZrcn[] =
    "检测到您的账号数据异常，为保证您的账号信息安全和数据合规性，当前暂无法正常登录，请通过Zentor官方平台联系客服咨询详"
    "细情况。";

}  // namespace

// Shared ownership is required: Send takes a shared pointer to the object itself and throws when
// there is none.
std::shared_ptr<MyRequest> MyRequest::Create(std::string url, std::string method, bool blockOperationsDuringRequest) {
  return std::make_shared<MyRequest>(std::move(url), std::move(method), blockOperationsDuringRequest);
}

// Called before the first Send, this spares the settings file from being read; called later, it
// replaces what was loaded.
void MyRequest::Configure(const GameServerSettings& settings) { ApplySettings(State(), settings); }

bool MyRequest::gameResourceExpiredPopupShow() { return State().gameResourceExpiredPopupShow; }
bool MyRequest::serverUnderMaintenancePopupShow() { return State().serverUnderMaintenancePopupShow; }

// The headers are filled in here and not in Send, so the sync ids are those of the moment of
// creation, however late the request goes out.
MyRequest::MyRequest(std::string url, std::string method, bool blockOperationsDuringRequest)
    : url_(std::move(url)), blockOperationsDuringRequest_(blockOperationsDuringRequest) {
  request_.url = url_;
  request_.method = std::move(method);
  request_.timeoutSeconds = TimeoutLimit;
  RequestLayerServices& services = RequestLayerServices::Current();
  SetHeader("version", DesktopSDK::VersionText());
  SetHeader("device-id", engine::DeviceIdentifier::Get());
  if (std::optional<std::string> resourceVersion = SDKHelper::ResourceVersion()) {
    SetHeader("game-resource-ver", *resourceVersion);
  }
  SetHeader("broadcast-syncid", HookText(services.broadcastSyncId, "broadcast sync id"));
  SetHeader("mail-syncid", HookText(services.mailSyncId, "mail sync id"));
  // Sent as a header and also kept, because OnSuccess needs the same text to open the reply.
  // Replacing the "verify" header later would leave the two different.
  verifyStr_ = ResponseOpener::NewVerifyStr();
  SetHeader("verify", verifyStr_);
}

// The text must already be JSON; it is stored as given. Earlier Content-Type and Accept headers
// are replaced.
MyRequest& MyRequest::SetDataAsJson(std::string text) {
  SetHeader("Content-Type", "application/json");
  SetHeader("Accept", "application/json");
  request_.body = std::move(text);
  return *this;
}

MyRequest& MyRequest::SetHeader(std::string name, std::string value) {
  auto& headers = request_.headers;
  // The old header goes before the new value is checked, so a value that cannot be sent leaves the
  // request without this header instead of with the former value.
  std::erase_if(headers, [&](const auto& header) { return engine::SameHeaderName(header.first, name); });
  if (Sendable(name, value)) headers.emplace_back(std::move(name), std::move(value));
  return *this;
}

// Unlike SetHeader this keeps earlier headers of the same name, so a name can occur more than
// once.
MyRequest& MyRequest::AddHeader(std::string name, std::string value) {
  if (Sendable(name, value)) request_.headers.emplace_back(std::move(name), std::move(value));
  return *this;
}

MyRequest& MyRequest::On(ResponseAction action) {
  onList_.push_back(std::move(action));
  return *this;
}

MyRequest& MyRequest::Error(ErrorAction action) {
  errorList_.push_back(std::move(action));
  return *this;
}

// These actions run before the success or failure handling, for any status. One registered for a
// success status sees the response before its decrypted text is set; use On for the opened text.
MyRequest& MyRequest::OnStatus(int32_t status, ResponseAction action) {
  onStatusList_[status].push_back(std::move(action));
  return *this;
}

void MyRequest::Send() {
  std::shared_ptr<MyRequest> self = weak_from_this().lock();
  if (!self) throw std::logic_error("a MyRequest is sent only when made by MyRequest::Create");
  // Called for its side effect: the first request must apply the transport settings before the
  // HTTP client is used.
  Keys();
  // Taken after the check above, so a throw there leaves no lock behind. The member holds it until
  // OnReceipt or an earlier ReleaseOperationLock.
  if (blockOperationsDuringRequest_) operationLock_ = kit::InputLock::Take(kit::InputLock::Touch::Animated, true);
  // The captured pointer keeps the request and its actions alive while the callback exists, even
  // if the caller has dropped its own.
  engine::HttpClient::Current().Send(request_, [self](const engine::HttpResult& result) { self->OnReceipt(result); });
}

// OnReceipt calls this for requests that took no lock and for those released early, so Release has
// to accept an empty lock.
void MyRequest::ReleaseOperationLock() { operationLock_.Release(); }

void MyRequest::OnReceipt(const engine::HttpResult& result) {
  // Before anything the reply may show: a popup must be answerable while the request had blocked input.
  ReleaseOperationLock();
  // Without a response there is no status to look up, so the OnStatus actions are skipped.
  if (!result.responded) {
    OnNoResponse();
    return;
  }
  MyResponse response(result);
  if (auto it = onStatusList_.find(result.status); it != onStatusList_.end()) {
    for (size_t i = 0; i < it->second.size(); ++i) it->second[i](response);
  }
  if (response.IsSuccess()) {
    OnSuccess(result, response);
  } else {
    OnFailureStatus(result);
  }
}

// An empty body has nothing to open: the On actions still run, but the reply stays unverified and
// its header effects are ignored.
void MyRequest::OnSuccess(const engine::HttpResult& result, MyResponse& response) {
  bool verified = false;
  if (!result.body.empty()) {
    engine::Result<std::string> opened = ResponseOpener::Open(result.body, result.headers, verifyStr_, Keys());
    if (!opened) {
      engine::Log::Error("Exception: " + opened.error() + " (" + url_ + ")");
      Popup(KeyPopup("system.error", "system.internalError"), [] { AppHooks::Current().Quit(); });
      // Leaves before the header effects and the On actions; the error actions are not run either.
      // The popup's confirmation quits the game.
      return;
    }
    response.SetDecryptedText(std::move(*opened));
    verified = true;
  }
  // Done before the On actions, so that they find achievements and items from the headers already
  // applied.
  ApplyHeaderEffects(result, verified);
  for (size_t i = 0; i < onList_.size(); ++i) onList_[i](response);
}

void MyRequest::ApplyHeaderEffects(const engine::HttpResult& result, bool verified) {
  RequestLayerState& state = State();
  // Comes before the verified check, so even an unsigned reply clears a stale flag.
  ClearIfNoWindow(state.gameResourceExpiredPopupShow, state.gameResourceExpiredAskedFrame);
  if (!verified) {
    std::string ignored;
    for (std::string_view name : kEffectHeaders) {
      if (result.Header(name)) ignored += (ignored.empty() ? "" : ", ") + std::string(name);
    }
    if (!ignored.empty()) engine::Log::Warning("Ignored the headers of an unsigned reply: " + ignored);
    return;
  }
  RequestLayerServices& services = RequestLayerServices::Current();
  // Achievements and awards need a logged-in user; the three headers further down are handled
  // without one.
  if (std::optional<std::string> userId = SessionUser()) {
    if (std::optional<std::string> text = result.Header("new-achievements"); text && !text->empty()) {
      if (engine::Result<AchieveAchievementInfoList> list = engine::ReadJson<AchieveAchievementInfoList>(*text)) {
        SaveManagement& save = SaveManagement::Current();
        bool canAppend = services.Check(bool(services.appendOwnAchievement), "achievement list");
        for (const AchieveAchievementInfo& entry : list->achievements) {
          if (canAppend) services.appendOwnAchievement(AchievementInfo{entry.achievementId, engine::LocalNowText()});
          std::string key = SaveManagement::GetNewItemKey(entry.achievementId, *userId);
          // A key that exists keeps its value, so an achievement reported again is not marked as
          // new a second time.
          if (!save.HasKey(key)) save.SaveBool(key, true);
          if (entry.show) ToastControl::GotAchievement(entry.achievementId);
        }
        // Called once after the loop, when the whole list has been recorded, and also when the
        // list was empty.
        AchievementUpdates::OnAchievementUpdated();
      } else {
        engine::Log::Error("Ignored a malformed new-achievements header: " + list.error());
      }
    }
    if (std::optional<std::string> text = result.Header("achievement-extra-awards"); text && !text->empty()) {
      if (engine::Result<AchievementExtraAwardsInfo> awards = engine::ReadJson<AchievementExtraAwardsInfo>(*text)) {
        if (services.Check(bool(services.addItem), "item grants")) {
          // Each occurrence grants one item, so an id listed twice is granted twice.
          for (const std::string& id : awards->awards) services.addItem(id, 1);
        }
      } else {
        engine::Log::Error("Ignored a malformed achievement-extra-awards header: " + awards.error());
      }
    }
  }
  // An absent header compares unequal to "true", as does any other spelling. If toasts are not
  // allowed now, the flag stays unset and a later reply can still bring the popup.
  if (!state.gameResourceExpiredPopupShow && ToastControl::AllowShowToast() &&
      result.Header("game-resource-expired") == "true") {
    // Flag and frame are set before the popup is asked for, so another reply in the same frame
    // does not ask for a second one.
    state.gameResourceExpiredPopupShow = true;
    state.gameResourceExpiredAskedFrame = FrameNow();
    Popup(KeyPopup("system.gameResourceExpiredTitle", "system.gameResourceExpiredText"), [] {
      State().gameResourceExpiredPopupShow = false;
      // Fetched again because the confirmation comes after this method has returned; nothing local
      // is captured.
      RequestLayerServices& hooks = RequestLayerServices::Current();
      RunHook(hooks.flushUrlMapCache, "URL map cache flush");
      RunHook(hooks.setNeedRecheckUpdate, "update recheck");
      RunHook(hooks.backToFirstScene, "back to first scene");
    });
  }
  if (result.Header("broadcast-expires") == "true") RunHook(services.broadcastSync, "broadcast sync");
  if (result.Header("mail-expires") == "true") RunHook(services.mailSync, "mail sync");
}

void MyRequest::OnFailureStatus(const engine::HttpResult& result) {
  const std::string& body = result.body;
  const int status = result.status;
  // Gives a usable record for any body, so the error actions get one even if the body is not JSON.
  ErrorResult error = ErrorResult::FromFailureBody(body, status);
  engine::Log::Error("RequestFailed: " + url_ + " [" + std::to_string(status) + "] " + ForLog(error.message) +
                     "\t   (" + ForLog(body) + ")");
  // Without a logged-in user a 401 shows no popup and only reaches the error actions.
  if (status == 401 && SessionUser()) {
    std::string title = MultiLanguageService::GetLocaleText("account.deviceConflictTitle");
    std::string text;
    // Compared with the raw body, so only the bare word matches, not a JSON text containing it.
    // The result is kept as a bool because the popup's callback outlives the reply.
    const bool expired = body == "Expired";
    if (expired) {
      text = MultiLanguageService::GetLocaleText("account.loginExpiredHint");
    } else if (body == "AbnormalUserDate") {
      text = SDKHelper::CheckIfFeatureRequiredBySDK("zrcn")
                 ? std::string(kAbnormalUserDateZrcn)
                 : MultiLanguageService::GetLocaleText("account.abnormalUserDate");
    } else {
      text = MultiLanguageService::GetLocaleText("account.deviceConflictText");
    }
    Popup(TextPopup(std::move(title), std::move(text)), [expired] {
      RequestLayerServices& hooks = RequestLayerServices::Current();
      if (expired) {
        RunHook(hooks.backToFirstScene, "back to first scene");
      } else {
        RunHook(hooks.logout, "logout");
      }
    });
  } else if (status == 403) {
    Popup(
        TextPopup(MultiLanguageService::GetLocaleText("system.hint"), MultiLanguageService::GetLocaleText(body, body)),
        [] {
          // The user is looked up on confirmation, not on arrival, since the session may have
          // ended while the popup was open.
          if (SessionUser()) RunHook(RequestLayerServices::Current().logout, "logout");
        });
  } else if (status == 503) {
    RequestLayerState& state = State();
    ClearIfNoWindow(state.serverUnderMaintenancePopupShow, state.serverUnderMaintenanceAskedFrame);
    // When several requests fail with 503 together, the first asks for the popup and the others
    // skip it, yet each still runs its own error actions.
    if (!state.serverUnderMaintenancePopupShow) {
      state.serverUnderMaintenancePopupShow = true;
      state.serverUnderMaintenanceAskedFrame = FrameNow();
      Popup(KeyPopup("system.serverMaintenanceTitle", "system.serverMaintenanceText"), [] {
        State().serverUnderMaintenancePopupShow = false;
        RunHook(RequestLayerServices::Current().backToFirstScene, "back to first scene");
      });
    }
  }
  // Reached from every branch above, so a popup never replaces the error actions; it is asked for
  // before they run.
  RunErrors(error);
}

void MyRequest::OnNoResponse() {
  engine::Log::Error("Request timeout: " + url_);
  ErrorResult error;
  // The status stays 0 and the message empty, which tells this case from a failure reply: a
  // non-JSON 503 body, for example, gives code -503 and status 503.
  error.code = -1;
  RunErrors(error);
}

// Shared end of both failure paths; the actions run in the order they were added, all with the
// same record.
void MyRequest::RunErrors(const ErrorResult& error) {
  for (size_t i = 0; i < errorList_.size(); ++i) errorList_[i](error);
}

}  // namespace qylvane
