/*
 * Sends a JSON body as a POST and routes the outcome. SDKHelper supplies the address and extra
 * headers and sees a response before the caller's `ok` does, while a failure is turned into an
 * ErrorResult. Typed commands and, once the hook is installed, the SDK's own requests share this
 * path.
 */
#include <memory>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "online/request/my_request.h"
#include "online/sdk/sdk_game_services.h"
#include "online/sdk/sdk_helper.h"
#include "online/server/qylvane_server.h"

namespace qylvane {
namespace {

SDKHttpResponse ForSdk(const std::string& url, const MyResponse& response) {
  const engine::HttpResult& http = response.HTTPResponse();
  return {url, http.status, http.headers, http.body, response.Verified()};
}

}  // namespace

void QylvaneServer::SendRequestToServerWithJson(const std::string& path, const std::string& json, OkAction ok,
                                                ErrorAction error, bool blockOperationsDuringRequest) {
  const std::optional<std::string> url = SDKHelper::BuildHttpUrl(path);
  if (!url) {
    // The facade has logged why; the caller still hears of the failure, on the queue as any reply.
    engine::Log::Error("No address for the game-server command \"" + path + "\"");
    engine::Runtime::Current().mainThread().Post([error = std::move(error)] {
      if (error) error({-1, "no address"});
    });
    return;
  }
  auto request = MyRequest::Create(*url, "POST", blockOperationsDuringRequest);
  request->SetDataAsJson(json);
  // Runs after Create so that the SDK's value replaces the request layer's under the same name.
  for (auto& [name, value] : SDKHelper::GetRequestHeaders(*url)) request->SetHeader(name, value);
  // The closure takes its own copy of the address, as the local `url` is gone when the response
  // arrives.
  request->On([url = *url, ok = std::move(ok)](const MyResponse& response) {
    SDKHelper::OnHttpRequestOk(ForSdk(url, response));
    if (ok) ok(response.DataAsText());
  });
  request->Error([error = std::move(error)](const MyRequest::ErrorResult& failure) {
    if (error) error({failure.code, failure.message, failure.status});
  });
  request->Send();
}

void QylvaneServer::InstallAsSDKTransport() {
  SDKGameServices::Current().sendRequestToServer = [](const std::string& path, const std::string& json,
                                                      std::function<void(const std::string&)> ok,
                                                      SDKGameServices::RequestError error, bool block) {
    // The SDK's error callback takes a code and a message, so the HTTP status is dropped here.
    SendRequestToServerWithJson(
        path, json, std::move(ok),
        [error = std::move(error)](const ErrorResult& failure) {
          if (error) error(failure.code, failure.message);
        },
        block);
  };
}

}  // namespace qylvane
