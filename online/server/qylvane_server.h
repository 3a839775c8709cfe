// The game-server client: one named command is one JSON POST through the request layer, with one typed
// operation per command. Callers hand in a success and an error callback (either may be empty); the
// reply arrives on the main-thread queue, read into the command's record, or as an ErrorResult with the
// server's, the transport's or the reader's code. Stateless: every command makes its own request and
// closure.
#pragma once

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/catalogue/qylcard_info.h"
#include "core/save/last_result.h"
#include "core/save/result_params.h"
#include "engine/text/json_writer.h"
#include "online/items/attachment_info.h"
#include "online/payment/purchase_result_info.h"
#include "online/server/command_params.h"
#include "online/server/command_replies.h"
#include "online/server/command_results.h"
#include "online/server/resp.h"
#include "online/session/user.h"
#include "online/socket/socket_channel.h"

namespace qylvane {

// What the result uploads read of a finished run (InsideLevelResult's fields of these names).
template <class T>
concept LevelOverRecord = requires(const T& r) {
  { r.gameplayId } -> std::convertible_to<std::string>;
  r.level->id;
  r.chartInfo->chartInfo->level;
  { r.allComboNum } -> std::convertible_to<int32_t>;
  { r.challengeTimeComboNum } -> std::convertible_to<int32_t>;
  { r.comboScore } -> std::convertible_to<int32_t>;
  { r.miss } -> std::convertible_to<int32_t>;
  { r.bad } -> std::convertible_to<int32_t>;
  { r.perfect } -> std::convertible_to<int32_t>;
  { r.early } -> std::convertible_to<int32_t>;
  { r.late } -> std::convertible_to<int32_t>;
  { r.maxPerfect } -> std::convertible_to<int32_t>;
  { r.life } -> std::convertible_to<float>;
  { r.completeRateScale } -> std::convertible_to<float>;
};

class QylvaneServer {
 public:
  using ErrorResult = server_reply::ErrorResult;
  template <class T = void>
  using Resp = server_reply::Resp<T>;
  using OkAction = std::function<void(const std::string& replyText)>;
  using ErrorAction = std::function<void(const ErrorResult&)>;
  using Done = std::function<void()>;
  template <class T>
  using Complete = std::function<void(const T&)>;

  // Transport. The record's JSON is the body; no record sends "{}".
  template <class T>
  static void SendRequestToServer(const std::string& path, const T* data, OkAction ok, ErrorAction error,
                                  bool blockOperationsDuringRequest) {
    SendRequestToServerWithJson(path, data ? engine::WriteJson(*data) : std::string("{}"), std::move(ok),
                                std::move(error), blockOperationsDuringRequest);
  }
  static void SendRequestToServer(const std::string& path, std::nullptr_t, OkAction ok, ErrorAction error,
                                  bool blockOperationsDuringRequest) {
    SendRequestToServerWithJson(path, "{}", std::move(ok), std::move(error), blockOperationsDuringRequest);
  }
  // One command: the SDK's URL for the path, the request layer's headers with the SDK's over them, the
  // reply text to `ok` after the SDK has seen the response, a failure to `error`.
  static void SendRequestToServerWithJson(const std::string& path, const std::string& json, OkAction ok,
                                          ErrorAction error, bool blockOperationsDuringRequest);

  // Makes the SDK's game-server hook (SDKGameServices::sendRequestToServer) send through this transport;
  // called once where the game starts.
  static void InstallAsSDKTransport();

  // The request bodies of the two result uploads, from the run's InsideLevelResult (the level's
  // hand-over record, which lives above this library: any record with its fields will do).
  template <class Result>
  requires LevelOverRecord<Result>
  static ResultParams BuildResultParams(const Result& levelOverInfo, const LastResult& newResult);
  template <class Result>
  requires LevelOverRecord<Result>
  static ChallengeProgress BuildChallengeProgress(int32_t levelId, const Result& levelOverInfo);

  // Commands.
  static void GameStart(Complete<std::string> onComplete, ErrorAction onError);
  template <class Result>
  requires LevelOverRecord<Result>
  static void AfterPlay(const Result& levelOverInfo, const LastResult& newResult, Complete<AfterPlayResult> onComplete,
                        ErrorAction onError) {
    AfterPlay(BuildResultParams(levelOverInfo, newResult), std::move(onComplete), std::move(onError));
  }
  template <class Result>
  requires LevelOverRecord<Result>
  static void AfterPlayInChallenge(int32_t levelId, const Result& levelOverInfo,
                                   Complete<AfterPlayInChallengeResult> onComplete, ErrorAction onError) {
    AfterPlayInChallenge(BuildChallengeProgress(levelId, levelOverInfo), std::move(onComplete), std::move(onError));
  }
  // The same with the body already built.
  static void AfterPlay(const ResultParams& params, Complete<AfterPlayResult> onComplete, ErrorAction onError);
  static void AfterPlayInChallenge(const ChallengeProgress& params, Complete<AfterPlayInChallengeResult> onComplete,
                                   ErrorAction onError);
  // `orderId` (1 to 64 of A-Z, a-z, 0-9 and "-") is repeated by a retry of the same purchase.
  static void Purchase(int32_t goodId, const std::string& orderId, Complete<PurchaseResultInfo> onComplete,
                       ErrorAction onError);
  static void FetchUserInfo(Complete<User> onComplete, ErrorAction onError);
  static void ChangeUsername(const std::string& username, Done onComplete, ErrorAction onError);
  static void GetUserShop(bool refresh, bool blockOperationsDuringRequest, Done onComplete, ErrorAction onError);
  static void BuyUserShopItem(const std::string& itemId, Done onComplete, ErrorAction onError);
  // Only code 0 completes; any other code fails with it. Unset texts go as "".
  static void SetQylcard(const QylcardInfo& info, Done onComplete, ErrorAction onError);
  static void InheritData(const std::string& transCode, Complete<Resp<>> onComplete, ErrorAction onError);
  static void FetchOwnQylcard(int32_t serialAfter, Complete<FetchOwnQylcardResult> onComplete, ErrorAction onError);
  // Only code 0 completes.
  static void UpdateOwnQylcardRead(int32_t readed, Done onComplete, ErrorAction onError);
  static void SpecialEvent(const SpecialEventParams& data, bool block, Complete<SpecialEventResult> onComplete,
                           ErrorAction onError);
  static void GetBroadcasts(Complete<GetBroadcastsResult> onComplete, ErrorAction onError);
  static void GetMails(Complete<GetMailsResult> onComplete, ErrorAction onError);
  static void ReadMail(const std::vector<std::string>& mailId, Complete<std::vector<AttachmentInfo>> onComplete,
                       ErrorAction onError);
  static void DeleteMail(const std::vector<std::string>& mailId, Done onComplete, ErrorAction onError);
  static void GetBookingStatus(Complete<std::string> onComplete, ErrorAction onError);
  static void SetBookingStatus(const std::string& phone, Done onComplete, ErrorAction onError);

  // The live channel (SocketChannel holds its state).
  using SocketIOState = engine::SocketIOState;
  static bool SocketIOConnected() { return SocketChannel::Current().Connected(); }
  static SocketIOState SocketIOStatus() { return SocketChannel::Current().Status(); }
  static const std::optional<engine::SocketIOHandshakeRequest>& SocketIORequest() {
    return SocketChannel::Current().socketIORequest();
  }
  static void ConnectWebSocket(std::function<void(bool)> onConnect) {
    SocketChannel::Current().Connect(std::move(onConnect));
  }
  static void DisconnectWebSocket() { SocketChannel::Current().Disconnect(); }
  static void SetMessageListener(const std::string& name, SocketChannel::MessageListener listener) {
    SocketChannel::Current().SetMessageListener(name, std::move(listener));
  }
  // The payload is the record's JSON, or "{}" without one.
  template <class T>
  static void SendMessage(const std::string& transactionName, const std::string& methodName, const T* data) {
    SocketChannel::Current().Send(transactionName, methodName, data ? engine::WriteJson(*data) : std::string("{}"));
  }
  static void SendMessage(const std::string& transactionName, const std::string& methodName, std::nullptr_t) {
    SocketChannel::Current().Send(transactionName, methodName, "{}");
  }
};

template <class Result>
requires LevelOverRecord<Result> ResultParams QylvaneServer::BuildResultParams(const Result& levelOverInfo,
                                                                               const LastResult& newResult) {
  ResultParams params;
  params.gameplayId = levelOverInfo.gameplayId;
  params.trackAssetId = "track." + (levelOverInfo.level ? levelOverInfo.level->id : std::string());
  if (levelOverInfo.chartInfo && levelOverInfo.chartInfo->chartInfo)
    params.difficultyClassName = levelOverInfo.chartInfo->chartInfo->level;
  params.score = newResult.score;
  params.completeRate = newResult.completeRate;
  params.completeRateScale = levelOverInfo.completeRateScale;
  params.maxPerfect = levelOverInfo.maxPerfect;
  params.perfect = levelOverInfo.perfect;
  params.miss = levelOverInfo.miss;
  params.bad = levelOverInfo.bad;
  params.early = levelOverInfo.early;
  params.late = levelOverInfo.late;
  params.comboScore = levelOverInfo.comboScore;
  params.leftHp = levelOverInfo.life;
  return params;
}

template <class Result>
requires LevelOverRecord<Result> ChallengeProgress QylvaneServer::BuildChallengeProgress(int32_t levelId,
                                                                                         const Result& r) {
  ChallengeProgress progress;
  progress.levelId = levelId;
  progress.perfect = r.perfect;
  progress.miss = r.miss;
  progress.bad = r.bad;
  progress.early = r.early;
  progress.late = r.late;
  const float hits = static_cast<float>(r.perfect + r.maxPerfect);
  const float units = static_cast<float>(r.allComboNum);
  const float timeHits = static_cast<float>(r.early + r.late + r.maxPerfect);
  const float timeUnits = static_cast<float>(std::max<int32_t>(r.challengeTimeComboNum, 1));
  // A chart without combo units has nothing to complete; 0/0 would upload NaN.
  const float normal = r.allComboNum == 0 ? 0.0f : hits / units;
  progress.completeRate = normal + 0.2f * timeHits / timeUnits;
  return progress;
}

}  // namespace qylvane
