/*
 * Turns typed game-server commands into requests: each operation pairs a fixed path with a
 * parameter record, or nullptr for an empty body, and a closure that reads the reply, mostly
 * through CommandReplies. Results arrive after the call has returned, so the closures own their
 * callbacks. A failure can arise in the request layer or in reading the reply, which is why most
 * operations hand onError to both. Whether a request blocks operations is fixed per command,
 * except for "get_user_shop" and "event", where the caller decides.
 */
#include "online/server/qylvane_server.h"

#include <utility>

namespace qylvane {
namespace {

using ErrorAction = QylvaneServer::ErrorAction;

// A reply whose body the command does not read.
QylvaneServer::OkAction BodyIgnored(QylvaneServer::Done onComplete) {
  // The text is not looked at, so a body of {"code":5} completes just as {"code":0} does. The
  // check is needed because calling an empty std::function throws.
  return [onComplete = std::move(onComplete)](const std::string&) {
    if (onComplete) onComplete();
  };
}

// Builds the success closure for commands whose result is the envelope's `data`. `path` is kept as
// a bare pointer until the reply comes, so pass a string literal and not the c_str() of a
// temporary.
template <class T>
QylvaneServer::OkAction EnvelopeWithData(const char* path, QylvaneServer::Complete<T> onComplete, ErrorAction onError) {
  return [path, onComplete = std::move(onComplete), onError](const std::string& reply) {
    CommandReplies::EnvelopeWithData<T>(path, reply, onComplete, onError);
  };
}

}  // namespace

void QylvaneServer::GameStart(Complete<std::string> onComplete, ErrorAction onError) {
  // onError is copied into both places. Moving it into one of them could leave the other empty, as
  // the order in which arguments are evaluated is not fixed.
  SendRequestToServer("game_start", nullptr,
                      EnvelopeWithData<std::string>("game_start", std::move(onComplete), onError), onError, false);
}

// `params` is read into JSON before this returns, so the caller may change or drop it straight
// afterwards.
void QylvaneServer::AfterPlay(const ResultParams& params, Complete<AfterPlayResult> onComplete, ErrorAction onError) {
  SendRequestToServer(
      "after_play", &params,
      [onComplete = std::move(onComplete), onError](const std::string& reply) {
        CommandReplies::AfterPlay(reply, onComplete, onError);
      },
      onError, true);
}

// Goes through the envelope reader, unlike AfterPlay, whose reply is a bare record with its own
// handling of the dot balance.
void QylvaneServer::AfterPlayInChallenge(const ChallengeProgress& params,
                                         Complete<AfterPlayInChallengeResult> onComplete, ErrorAction onError) {
  SendRequestToServer(
      "after_play_in_challenge", &params,
      EnvelopeWithData<AfterPlayInChallengeResult>("after_play_in_challenge", std::move(onComplete), onError), onError,
      false);
}

// `orderId` goes out as given, neither made nor checked here. The caller has to keep it and pass
// the same one when retrying.
void QylvaneServer::Purchase(int32_t goodId, const std::string& orderId, Complete<PurchaseResultInfo> onComplete,
                             ErrorAction onError) {
  // A local is enough for the body: SendRequestToServer writes the JSON from the pointer before it
  // returns, and the closure does not refer to it.
  const PurchaseParams params{goodId, orderId};
  SendRequestToServer(
      "purchase", &params,
      [onComplete = std::move(onComplete), onError](const std::string& reply) {
        CommandReplies::Purchase(reply, onComplete, onError);
      },
      onError, true);
}

// More than a read: a successful reply also changes the session user's name, so calling this has
// an effect even with an empty onComplete.
void QylvaneServer::FetchUserInfo(Complete<User> onComplete, ErrorAction onError) {
  SendRequestToServer(
      "fetch_user_info", nullptr,
      [onComplete = std::move(onComplete), onError](const std::string& reply) {
        CommandReplies::FetchUserInfo(reply, onComplete, onError);
      },
      onError, false);
}

void QylvaneServer::ChangeUsername(const std::string& username, Done onComplete, ErrorAction onError) {
  const ChangeUsernameParams params{username};
  SendRequestToServer(
      "change_username", &params,
      [onComplete = std::move(onComplete), onError](const std::string& reply) {
        CommandReplies::EnvelopeWithoutData("change_username", reply, onComplete, onError);
      },
      onError, true);
}

// onComplete carries no shop, because the reply goes into the stored one; read it from there once
// onComplete runs.
void QylvaneServer::GetUserShop(bool refresh, bool blockOperationsDuringRequest, Done onComplete, ErrorAction onError) {
  const GetUserShopParams params{refresh};
  SendRequestToServer(
      "get_user_shop", &params,
      [onComplete = std::move(onComplete), onError](const std::string& reply) {
        CommandReplies::GetUserShop(reply, onComplete, onError);
      },
      onError, blockOperationsDuringRequest);
}

// onError does not mean that nothing changed: with code 4 the balances have been refreshed before
// the failure is reported.
void QylvaneServer::BuyUserShopItem(const std::string& itemId, Done onComplete, ErrorAction onError) {
  const BuyUserShopItemParams params{itemId};
  SendRequestToServer(
      "buy_user_shop_item", &params,
      [onComplete = std::move(onComplete), onError](const std::string& reply) {
        CommandReplies::BuyUserShopItem(reply, onComplete, onError);
      },
      onError, true);
}

void QylvaneServer::SetQylcard(const QylcardInfo& info, Done onComplete, ErrorAction onError) {
  // The wire form has no absent text: an unset field goes as "".
  QylcardInfo body = info;
  // Works on a copy, so the caller's unset fields stay unset. Another optional text in QylcardInfo
  // has to be added to this list to be sent as "".
  for (QylcardInfo::Text* text :
       {&body.avatarId, &body.bioId1, &body.bioId2, &body.backgroundId, &body.layoutId, &body.createTime}) {
    // Tests whether a value is present, not whether it is empty: a text already set, even to "",
    // is left as it is.
    if (!*text) *text = std::string();
  }
  SendRequestToServer(
      "set_qylcard", &body,
      [onComplete = std::move(onComplete), onError](const std::string& reply) {
        CommandReplies::EnvelopeWithoutData("set_qylcard", reply, onComplete, onError);
      },
      onError, false);
}

// onComplete also receives refusals, so the caller must check `code` itself. onError is left for
// failed requests and unreadable replies.
void QylvaneServer::InheritData(const std::string& transCode, Complete<Resp<>> onComplete, ErrorAction onError) {
  const InheritDataParams params{transCode};
  SendRequestToServer(
      "inherit_data", &params,
      [onComplete = std::move(onComplete), onError](const std::string& reply) {
        CommandReplies::InheritData(reply, onComplete, onError);
      },
      onError, false);
}

void QylvaneServer::FetchOwnQylcard(int32_t serialAfter, Complete<FetchOwnQylcardResult> onComplete,
                                    ErrorAction onError) {
  const FetchOwnQylcardParams params{serialAfter};
  SendRequestToServer("fetch_own_qylcard", &params,
                      EnvelopeWithData<FetchOwnQylcardResult>("fetch_own_qylcard", std::move(onComplete), onError),
                      onError, false);
}

void QylvaneServer::UpdateOwnQylcardRead(int32_t readed, Done onComplete, ErrorAction onError) {
  const UpdateOwnQylcardReadParams params{readed};
  SendRequestToServer(
      "update_own_qylcard_read", &params,
      [onComplete = std::move(onComplete), onError](const std::string& reply) {
        CommandReplies::EnvelopeWithoutData("update_own_qylcard_read", reply, onComplete, onError);
      },
      onError, false);
}

// The path is "event", not the method's name, and the same text names the command in the log line
// for an unreadable reply.
void QylvaneServer::SpecialEvent(const SpecialEventParams& data, bool block, Complete<SpecialEventResult> onComplete,
                                 ErrorAction onError) {
  SendRequestToServer("event", &data, EnvelopeWithData<SpecialEventResult>("event", std::move(onComplete), onError),
                      onError, block);
}

// Cannot use EnvelopeWithData directly, since the times must first be converted from the wire
// record.
void QylvaneServer::GetBroadcasts(Complete<GetBroadcastsResult> onComplete, ErrorAction onError) {
  SendRequestToServer(
      "get_broadcasts", nullptr,
      [onComplete = std::move(onComplete), onError](const std::string& reply) {
        CommandReplies::GetBroadcasts(reply, onComplete, onError);
      },
      onError, false);
}

void QylvaneServer::GetMails(Complete<GetMailsResult> onComplete, ErrorAction onError) {
  SendRequestToServer("get_mails", nullptr,
                      EnvelopeWithData<GetMailsResult>("get_mails", std::move(onComplete), onError), onError, false);
}

// One request covers all the ids. `data` is read as a bare array, and a code 0 reply without it
// completes with an empty list.
void QylvaneServer::ReadMail(const std::vector<std::string>& mailId, Complete<std::vector<AttachmentInfo>> onComplete,
                             ErrorAction onError) {
  const HandleMailParams params{mailId};
  SendRequestToServer("read_mail", &params,
                      EnvelopeWithData<std::vector<AttachmentInfo>>("read_mail", std::move(onComplete), onError),
                      onError, false);
}

void QylvaneServer::DeleteMail(const std::vector<std::string>& mailId, Done onComplete, ErrorAction onError) {
  const HandleMailParams params{mailId};
  // Only a reply of code 0 says the mails are gone; another code leaves them in the mailbox.
  SendRequestToServer(
      "delete_mail", &params,
      [onComplete = std::move(onComplete), onError](const std::string& reply) {
        CommandReplies::EnvelopeWithoutData("delete_mail", reply, onComplete, onError);
      },
      onError, false);
}

void QylvaneServer::GetBookingStatus(Complete<std::string> onComplete, ErrorAction onError) {
  SendRequestToServer(
      "get_booking_status", nullptr,
      [onComplete = std::move(onComplete), onError](const std::string& reply) {
        CommandReplies::GetBookingStatus(reply, onComplete, onError);
      },
      onError, false);
}

void QylvaneServer::SetBookingStatus(const std::string& phone, Done onComplete, ErrorAction onError) {
  const SetBookingStatusParams params{phone};
  // onError can be moved here because the success closure has no use for it: with the body unread,
  // a request failure is the one way to fail.
  SendRequestToServer("set_booking_status", &params, BodyIgnored(std::move(onComplete)), std::move(onError), true);
}

}  // namespace qylvane
