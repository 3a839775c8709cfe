// One game-server request: the headers every command carries, a fresh check string, the 5-second
// time-out, optional blocking of touches and the back key while it runs, and on the way back the
// sealed reply opened and checked, its header effects applied, the failure statuses' popups shown and
// the callers' callbacks run. Held by shared_ptr: the request keeps itself alive until its reply was
// handled.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/http_client.h"
#include "engine/text/json_writer.h"
#include "online/request/error_result.h"
#include "online/request/game_server_settings.h"
#include "online/request/my_response.h"
#include "ui/kit/input_lock.h"

namespace qylvane {

class MyRequest : public std::enable_shared_from_this<MyRequest> {
 public:
  using ErrorResult = MyRequestErrorResult;
  using ResponseAction = std::function<void(const MyResponse&)>;
  using ErrorAction = std::function<void(const ErrorResult&)>;

  static constexpr float TimeoutLimit = 5.0f;

  static std::shared_ptr<MyRequest> Create(std::string url, std::string method, bool blockOperationsDuringRequest);

  // Replaces the keys and the server key used to open replies (at start, and in tests); until called,
  // the first request loads them with GameServerSettings::LoadAtStart.
  static void Configure(const GameServerSettings& settings);

  MyRequest& SetDataAsJson(std::string text);
  // The record's JSON text (the engine's writer) as the body.
  template <engine::JsonRecord T>
  MyRequest& SetDataAsJson(const T& record) {
    return SetDataAsJson(engine::WriteJson(record));
  }
  // Replaces every earlier value of that name (compared without regard to case).
  MyRequest& SetHeader(std::string name, std::string value);
  MyRequest& AddHeader(std::string name, std::string value);
  MyRequest& On(ResponseAction action);
  MyRequest& Error(ErrorAction action);
  MyRequest& OnStatus(int32_t status, ResponseAction action);
  void Send();

  const std::string& url() const { return url_; }
  const std::string& verifyStr() const { return verifyStr_; }
  const engine::HttpRequestSpec& httpRequest() const { return request_; }

  // The maintenance and resources-expired popups' flags (the process's, in the runtime).
  static bool gameResourceExpiredPopupShow();
  static bool serverUnderMaintenancePopupShow();

  MyRequest(std::string url, std::string method, bool blockOperationsDuringRequest);

 private:
  void OnReceipt(const engine::HttpResult& result);
  void OnSuccess(const engine::HttpResult& result, MyResponse& response);
  void OnFailureStatus(const engine::HttpResult& result);
  void OnNoResponse();
  void ApplyHeaderEffects(const engine::HttpResult& result, bool verified);
  void RunErrors(const ErrorResult& error);
  void ReleaseOperationLock();

  std::string url_;
  engine::HttpRequestSpec request_;
  std::vector<ResponseAction> onList_;
  std::vector<ErrorAction> errorList_;
  std::map<int32_t, std::vector<ResponseAction>> onStatusList_;
  bool blockOperationsDuringRequest_ = false;
  // Held from the send of a blocking request until its reply (or its end without one).
  kit::InputLock operationLock_;
  std::string verifyStr_;
};

}  // namespace qylvane
