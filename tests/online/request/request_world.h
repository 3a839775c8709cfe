// A test world for the request layer: a loopback game server answering what the test scripts, the
// reply keys with a freshly made server key, popups recorded and answered by the test, and every
// service hook recording its calls.
#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/app/app_hooks.h"
#include "engine/testing/test_world.h"
#include "online/request/game_server_settings.h"
#include "online/request/my_request.h"
#include "online/request/request_layer_services.h"
#include "tests/support/frame_pump.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/sealed_reply.h"
#include "tests/support/test_rsa_key.h"

namespace qylvane::testing {

// One key pair per test program: making a key is slow and no test depends on its value.
inline const TestRsaKey& ServerKey() {
  static const TestRsaKey key;
  return key;
}

struct RequestWorld {
  using Reply = LoopbackHttpServer::Reply;
  using Received = LoopbackHttpServer::Received;

  // Before the server, whose threads read them until it has stopped.
  std::mutex mutex_;
  std::function<Reply(const Received&)> script_;
  engine::testing::TestWorld world;
  LoopbackHttpServer server{[this](const Received& request) { return Answer(request); }};
  std::vector<AppHooks::PopupRequest> popups;
  std::vector<AppHooks::PopupResult> answers;
  // What happened, in order: "popup", the hooks' names, "ok", "error".
  std::vector<std::string> events;
  std::vector<AchievementInfo> achievements;
  std::vector<std::string> grants;
  int quits = 0;
  std::optional<std::string> userId;

  RequestWorld() {
    AppHooks::Current().showPopup = [this](const AppHooks::PopupRequest& request, AppHooks::PopupResult onResult) {
      events.push_back("popup");
      popups.push_back(request);
      answers.push_back(std::move(onResult));
    };
    AppHooks::Current().quit = [this] { ++quits; };
    GameServerSettings settings;
    settings.serverPublicKey = ServerKey().PublicKeyBase64Der();
    MyRequest::Configure(settings);
    RequestLayerServices& hooks = RequestLayerServices::Current();
    hooks.sessionUserId = [this] { return userId; };
    hooks.appendOwnAchievement = [this](const AchievementInfo& info) {
      events.push_back("achievement " + info.achievementId);
      achievements.push_back(info);
    };
    hooks.addItem = [this](const std::string& id, int count) { grants.push_back(id + " x" + std::to_string(count)); };
    hooks.backToFirstScene = Recorder("backToFirstScene");
    hooks.logout = Recorder("logout");
    hooks.broadcastSyncId = [] { return std::string("b-7"); };
    hooks.broadcastSync = Recorder("broadcastSync");
    hooks.mailSyncId = [] { return std::string("m-3"); };
    hooks.mailSync = Recorder("mailSync");
    hooks.flushUrlMapCache = Recorder("flushUrlMapCache");
    hooks.setNeedRecheckUpdate = Recorder("needRecheckUpdate");
  }

  std::function<void()> Recorder(std::string name) {
    return [this, name] { events.push_back(name); };
  }

  // The server's answer to the next requests; it sees each request (its check string among it).
  void Script(std::function<Reply(const Received&)> script) {
    std::lock_guard lock(mutex_);
    script_ = std::move(script);
  }

  // A reply sealed for the request it answers.
  static Reply SealedFor(const Received& request, const std::string& text, const std::string& userIdHeader = "u-1") {
    std::string verify = engine::FindHeader(request.headers, "verify").value_or("");
    SealedReply sealed = Seal(ServerKey(), text, userIdHeader, verify);
    Reply reply;
    reply.headers = {{"sign", sealed.sign}, {"verify", verify}, {"user-id", userIdHeader}};
    reply.body = sealed.body;
    return reply;
  }

  struct Outcome {
    std::optional<std::string> text;
    std::optional<MyRequest::ErrorResult> error;
  };

  std::shared_ptr<MyRequest> NewRequest(bool block = false, const std::string& path = "/cmd") {
    auto request = MyRequest::Create(server.Url(path), "POST", block);
    request->SetDataAsJson("{}");
    return request;
  }

  // Sends and runs frames until a callback ran or a popup opened.
  Outcome Run(const std::shared_ptr<MyRequest>& request) {
    auto outcome = std::make_shared<Outcome>();
    request->On([this, outcome](const MyResponse& r) {
      events.push_back("ok");
      outcome->text = r.DataAsText();
    });
    request->Error([this, outcome](const MyRequest::ErrorResult& e) {
      events.push_back("error");
      outcome->error = e;
    });
    size_t popupsBefore = popups.size();
    request->Send();
    StepUntil(world, [&] { return outcome->text || outcome->error || popups.size() > popupsBefore; });
    return *outcome;
  }
  Outcome Run(bool block = false) { return Run(NewRequest(block)); }

  void Confirm(size_t popup) { answers.at(popup)(1); }

 private:
  Reply Answer(const Received& request) {
    std::lock_guard lock(mutex_);
    return script_ ? script_(request) : Reply{};
  }
};

}  // namespace qylvane::testing
