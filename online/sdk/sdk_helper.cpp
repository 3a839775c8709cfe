/*
 * Keeps both directions of the facade in one State held by the runtime. A call towards the SDK
 * takes the registered implementation, cross-casts it where an optional ability is needed, and is
 * forwarded or answered with a fallback. A call towards the game is wrapped as a closure that
 * takes its hook: Deliver runs it at once or queues it, and Inject, used by the setters, stores
 * the hook and posts a task that empties the queue. Each hook has its own queue, so order holds
 * within one hook but not between two.
 */
#include "online/sdk/sdk_helper.h"

#include <utility>

#include "core/text/language_source.h"
#include "engine/core/log.h"
#include "engine/core/logged_call.h"
#include "engine/core/runtime.h"

namespace qylvane {
namespace {

// One hook of the game and the calls made before it was injected, in call order.
template <class F>
struct Hook {
  F fn;
  // Each entry receives the hook as an argument, so it runs with the function set at delivery
  // time.
  std::vector<std::function<void(F&)>> waiting;
};

}  // namespace

struct SDKHelper::State {
  std::shared_ptr<ISDKImplement> implement;
  // None means no override, which Language() answers from the environment.
  std::optional<SystemLanguage> language;
  Hook<SendRequestToServerAction> sendRequestToServerAction;
  Hook<Action> internalErrorForceExitAction;
  Hook<GetUsernameFunc> getUsernameFunc;
  Hook<PopupWindowAction> popupWindowAction;
  Hook<PopupChooseWindowAction> popupChooseWindowAction;
  Hook<Action> backToFirstSceneAction;
};

namespace {

// A set hook is not enough to run a call at once. With two calls waiting when the hook is set, a
// third made before the posted task runs finds the queue non-empty, joins it as the third entry
// and goes out with that same task.
template <class F>
void Deliver(Hook<F>& hook, const char* name, std::function<void(F&)> call) {
  // Calls still waiting go first, so that the SDK's calls reach the game in the order it made them.
  if (hook.fn && hook.waiting.empty()) {
    engine::LoggedCall(name, [&] { call(hook.fn); });
    return;
  }
  hook.waiting.push_back(std::move(call));
}

// Delivers the waiting calls on the main-thread queue, not inside the setter: the injector sets the
// hooks while it wakes, and the SDK's callbacks should not run in the middle of that.
template <class F>
void Inject(Hook<F> SDKHelper::State::*member, F fn, const char* name, SDKHelper::State& state) {
  Hook<F>& hook = state.*member;
  hook.fn = std::move(fn);
  // An empty function unsets the hook and leaves its calls waiting for the next setter. If a hook
  // is set twice before the queue is emptied, two tasks are posted, and the later one finds
  // nothing left to do.
  if (hook.waiting.empty() || !hook.fn) return;
  // The task captures the member pointer and not the hook's address, and looks the state up again
  // when it runs, because the runtime that held it may be gone by then.
  engine::Runtime::Current().mainThread().Post([member, name] {
    engine::Runtime* runtime = engine::Runtime::CurrentOrNull();
    if (!runtime) return;
    Hook<F>& live = runtime->Get<SDKHelper::State>().*member;
    // The hook is tested again on each round, since a delivered call may clear it. The call is
    // moved out and erased before it runs, because it may itself queue another one, and the
    // growing vector would move its entries while one of them was running.
    while (!live.waiting.empty() && live.fn) {
      auto call = std::move(live.waiting.front());
      live.waiting.erase(live.waiting.begin());
      engine::LoggedCall(name, [&] { call(live.fn); });
    }
  });
}

}  // namespace

SDKHelper::State& SDKHelper::state() { return engine::Runtime::Current().Get<State>(); }

// CallErrorText("Login") gives "Error on call `SDKHelper.Login`: SDK is not initialized."
std::string SDKHelper::CallErrorText(std::string_view operation) {
  return "Error on call `SDKHelper." + std::string(operation) + "`: SDK is not initialized.";
}

std::string SDKHelper::SetErrorText(std::string_view property) {
  return "Error on set `SDKHelper." + std::string(property) + "`: SDK is not initialized.";
}

// A missing implementation and an uninitialised one log the same text. The pointer is borrowed
// from the shared one in the state, so use it within the call and do not keep it: SetImplement may
// release the object.
ISDKImplement* SDKHelper::Ready(std::string_view operation) {
  ISDKImplement* sdk = state().implement.get();
  if (sdk && sdk->Initialized()) return sdk;
  if (!operation.empty()) engine::Log::Error(CallErrorText(operation));
  return nullptr;
}

void SDKHelper::SetImplement(std::shared_ptr<ISDKImplement> implementation) {
  state().implement = std::move(implementation);
  // The source captures nothing and asks Language() at each lookup, so a later override takes
  // effect without registering again. SetLanguage installs the same source, so the two may be
  // called in either order.
  LanguageSource::Current().SetSource([] { return SDKHelper::Language(); });
}

ISDKImplement* SDKHelper::implement() { return state().implement.get(); }

// The questions from here to ResourceVersion skip Ready: they log nothing, and an implementation
// that is registered but not yet initialised still answers them itself.
bool SDKHelper::Initialized() { return implement() && implement()->Initialized(); }
bool SDKHelper::LoggedIn() { return implement() && implement()->LoggedIn(); }

std::optional<std::string> SDKHelper::AccountIdentify() {
  return implement() ? implement()->AccountIdentify() : std::nullopt;
}

std::optional<std::string> SDKHelper::ResourceURL() { return implement() ? implement()->ResourceURL() : std::nullopt; }

// Unlike the other yes-or-no questions, this one falls back to true.
bool SDKHelper::InterceptChinaMainland() { return implement() ? implement()->InterceptChinaMainland() : true; }

std::optional<std::string> SDKHelper::ResourceVersion() {
  // The optional interfaces do not derive from ISDKImplement, so the cast crosses to another base
  // of the concrete SDK object. A null pointer casts to null, so one test covers both no SDK and
  // an SDK without the ability.
  auto* checkable = dynamic_cast<IGameResourceVersionCheckableSDK*>(implement());
  return checkable ? checkable->ResourceVersion() : std::nullopt;
}

// Tolerates a missing runtime and a missing state, so the language can be asked for before either
// exists.
SystemLanguage SDKHelper::Language() {
  engine::Runtime* runtime = engine::Runtime::CurrentOrNull();
  const State* s = runtime ? runtime->Find<State>() : nullptr;
  if (s && s->language) return *s->language;
  return LanguageSource::SystemLanguageFromEnvironment();
}

void SDKHelper::SetLanguage(std::optional<SystemLanguage> language) {
  state().language = language;
  LanguageSource::Current().SetSource([] { return SDKHelper::Language(); });
}

void SDKHelper::SetOnChangeAccount(Action action) {
  // The empty operation name keeps Ready from logging the call text, so that only the set text
  // below appears. The action is then dropped, not queued, and has to be set again once the SDK is
  // initialised.
  if (ISDKImplement* sdk = Ready({}))
    sdk->SetOnChangeAccount(std::move(action));
  else
    engine::Log::Error(SetErrorText("OnChangeAccount"));
}

void SDKHelper::SetOnAccountChanged(Action action) {
  if (ISDKImplement* sdk = Ready({}))
    sdk->SetOnAccountChanged(std::move(action));
  else
    engine::Log::Error(SetErrorText("OnAccountChanged"));
}

// Without an initialised SDK none of the three callbacks runs, not even onFailed; the logged text
// is the only outcome.
void SDKHelper::Login(std::function<void(const std::string&)> onFinished, Action onFailed, Action onLogout) {
  if (ISDKImplement* sdk = Ready("Login")) sdk->Login(std::move(onFinished), std::move(onFailed), std::move(onLogout));
}

void SDKHelper::Logout(bool keepLoginInfo) {
  if (ISDKImplement* sdk = Ready("Logout")) sdk->Logout(keepLoginInfo);
}

// An SDK that is not ready is not reported as RequestFailed: the callback simply does not run.
void SDKHelper::GetConfig(std::function<void(const SDKGetConfigResult&)> callback) {
  if (ISDKImplement* sdk = Ready("GetConfig")) sdk->GetConfig(std::move(callback));
}

void SDKHelper::AccountCenter() {
  if (ISDKImplement* sdk = Ready("AccountCenter")) sdk->AccountCenter();
}

void SDKHelper::PrivacyPolicy() {
  if (ISDKImplement* sdk = Ready("PrivacyPolicy")) sdk->PrivacyPolicy();
}

std::optional<std::string> SDKHelper::BuildHttpUrl(const std::string& path) {
  ISDKImplement* sdk = Ready("BuildHttpUrl");
  return sdk ? std::optional<std::string>(sdk->BuildHttpUrl(path)) : std::nullopt;
}

std::optional<std::string> SDKHelper::BuildSocketIOUrl(const std::string& path) {
  ISDKImplement* sdk = Ready("BuildSocketIOUrl");
  return sdk ? std::optional<std::string>(sdk->BuildSocketIOUrl(path)) : std::nullopt;
}

RequestHeaders SDKHelper::GetRequestHeaders(const std::string& url) {
  // Ready logs when the SDK is not initialised, while an initialised SDK that lacks the interface
  // gets the empty fallback silently. The other operations that cast Ready's result behave the
  // same way.
  auto* required = dynamic_cast<IRequestHeaderRequiredSDK*>(Ready("GetRequestHeaders"));
  return required ? required->GetRequestHeaders(url) : RequestHeaders{};
}

void SDKHelper::OnHttpRequestOk(const SDKHttpResponse& response) {
  if (auto* listener = dynamic_cast<IHttpRequestOkListenerSDK*>(Ready("OnHttpRequestOk")))
    listener->OnHttpRequestOk(response);
}

void SDKHelper::QuitGame(Action next) {
  ISDKImplement* sdk = implement();
  // Initialisation is tested here and not through Ready, so quitting before the SDK is up logs no
  // error and goes straight on to `next`.
  auto* interceptor = sdk && sdk->Initialized() ? dynamic_cast<IQuitGameInterceptableSDK*>(sdk) : nullptr;
  if (interceptor) {
    interceptor->QuitGame(std::move(next));
    return;
  }
  if (next) next();
}

engine::GameObject* SDKHelper::GetExtraAccountSettings() {
  auto* custom = dynamic_cast<ICustomAccountSettingsSDK*>(Ready("GetExtraAccountSettings"));
  return custom ? custom->GetExtraAccountSettings() : nullptr;
}

engine::GameObject* SDKHelper::GetGameStartPage() {
  auto* custom = dynamic_cast<ICustomGameStartPageSDK*>(Ready("GetGameStartPage"));
  return custom ? custom->GetGameStartPage() : nullptr;
}

void SDKHelper::TrackEvent(TrackingEventType type, const std::string& extraData) {
  if (auto* tracking = dynamic_cast<ITrackingSDK*>(Ready("TrackEvent"))) tracking->TrackEvent(type, extraData);
}

void SDKHelper::JumpToStore(std::function<void(bool)> onFinished) {
  // The caller waits on this: it finishes exactly once, whatever the SDK does.
  auto finish = [done = std::make_shared<bool>(false), onFinished = std::move(onFinished)](bool jumped) {
    // The flag sits behind a shared pointer because std::function may copy this lambda, and copies
    // with a plain bool would each finish on their own. It is set before onFinished runs, so a
    // repeated call from inside that callback stops here too.
    if (*done) return;
    *done = true;
    if (onFinished) onFinished(jumped);
  };
  ISDKImplement* sdk = Ready("JumpToStore");
  if (auto* store = dynamic_cast<ISupportJumpToStoreSDK*>(sdk)) {
    // The SDK's callback carries no result, so being called at all counts as having jumped.
    store->JumpToStore([finish]() mutable { finish(true); });
    return;
  }
  // Reached without an initialised SDK or without the store ability; onFinished(false) then runs
  // before JumpToStore returns.
  finish(false);
}

bool SDKHelper::ShowStoreReview() {
  auto* review = dynamic_cast<ISupportStoreReviewSDK*>(Ready("ShowStoreReview"));
  if (!review) return false;
  review->ShowStoreReview();
  // True means that the SDK was asked, not that a review was shown or given.
  return true;
}

bool SDKHelper::CheckIfFeatureRequiredBySDK(const std::string& feature) {
  auto* features = dynamic_cast<IRequiredFeaturesSDK*>(Ready("CheckIfFeatureRequiredBySDK"));
  return features && features->CheckIfFeatureRequired(feature);
}

void SDKHelper::SetSendRequestToServerAction(SendRequestToServerAction action) {
  // Inject's posted task keeps the name as a bare pointer, so it must be a string that outlives
  // the call, such as a literal.
  Inject(&State::sendRequestToServerAction, std::move(action), "SDKHelper.SendRequestToServer", state());
}

void SDKHelper::SetInternalErrorForceExit(Action action) {
  Inject(&State::internalErrorForceExitAction, std::move(action), "SDKHelper.InternalErrorForceExit", state());
}

void SDKHelper::SetGetUsernameFunc(GetUsernameFunc func) {
  Inject(&State::getUsernameFunc, std::move(func), "SDKHelper.GetUsername", state());
}

void SDKHelper::SetPopupWindowAction(PopupWindowAction action) {
  Inject(&State::popupWindowAction, std::move(action), "SDKHelper.PopupWindow", state());
}

void SDKHelper::SetPopupChooseWindowAction(PopupChooseWindowAction action) {
  Inject(&State::popupChooseWindowAction, std::move(action), "SDKHelper.PopupChooseWindow", state());
}

void SDKHelper::SetBackToFirstSceneAction(Action action) {
  Inject(&State::backToFirstSceneAction, std::move(action), "SDKHelper.BackToFirstScene", state());
}

void SDKHelper::SendRequestToServer(const std::string& path, std::optional<std::string> data, OkAction ok, Action error,
                                    bool blockOperationsDuringRequest) {
  // Everything is captured by value, because the closure may wait until after the caller has
  // returned and its strings are gone.
  Deliver<SendRequestToServerAction>(
      state().sendRequestToServerAction, "SDKHelper.SendRequestToServer",
      [path, data = std::move(data), ok = std::move(ok), error = std::move(error), blockOperationsDuringRequest](
          SendRequestToServerAction& hook) { hook(path, data, ok, error, blockOperationsDuringRequest); });
}

void SDKHelper::InternalErrorForceExit() {
  Deliver<Action>(state().internalErrorForceExitAction, "SDKHelper.InternalErrorForceExit",
                  [](Action& hook) { hook(); });
}

// With the hook set and nothing waiting, onName runs before this returns; otherwise it runs later
// from the main-thread queue. Callers must cope with both.
void SDKHelper::GetUsername(std::function<void(std::optional<std::string>)> onName) {
  Deliver<GetUsernameFunc>(state().getUsernameFunc, "SDKHelper.GetUsername",
                           [onName = std::move(onName)](GetUsernameFunc& hook) {
                             std::optional<std::string> name = hook();
                             if (onName) onName(std::move(name));
                           });
}

void SDKHelper::PopupWindow(const std::string& title, const std::string& message, Action onOk) {
  Deliver<PopupWindowAction>(
      state().popupWindowAction, "SDKHelper.PopupWindow",
      [title, message, onOk = std::move(onOk)](PopupWindowAction& hook) { hook(title, message, onOk); });
}

void SDKHelper::PopupChooseWindow(const std::string& title, const std::string& message,
                                  std::function<void(bool)> onOk) {
  Deliver<PopupChooseWindowAction>(
      state().popupChooseWindowAction, "SDKHelper.PopupChooseWindow",
      [title, message, onOk = std::move(onOk)](PopupChooseWindowAction& hook) { hook(title, message, onOk); });
}

void SDKHelper::BackToFirstScene() {
  Deliver<Action>(state().backToFirstSceneAction, "SDKHelper.BackToFirstScene", [](Action& hook) { hook(); });
}

// Two requests and one popup made before injection count as 3. The count falls when the posted
// tasks run, not when the setters return. A new hook has to be added to this sum.
size_t SDKHelper::WaitingCalls() {
  State& s = state();
  return s.sendRequestToServerAction.waiting.size() + s.internalErrorForceExitAction.waiting.size() +
         s.getUsernameFunc.waiting.size() + s.popupWindowAction.waiting.size() +
         s.popupChooseWindowAction.waiting.size() + s.backToFirstSceneAction.waiting.size();
}

}  // namespace qylvane
