#include "devserver/dev_routes.h"

#include <ctime>

namespace devserver {

namespace {

template <typename T>
T DevField(const Json& body, const char* key, T fallback) {
  try {
    return JsonField<T>(body, key, std::move(fallback));
  } catch (const FieldError& e) {
    throw DevRefusal{400, e.what()};
  }
}

// A status a dev helper may make the server answer with: a final status, and no body where HTTP has none.
void CheckAnswerStatus(int status, const std::string& body) {
  if (status < 200 || status > 599) throw DevRefusal{400, "the status must be from 200 to 599"};
  if ((status == 204 || status == 304) && !body.empty()) {
    throw DevRefusal{400, "a " + std::to_string(status) + " answer has no body"};
  }
}

std::vector<Grant> Attachments(const Json& body) {
  std::vector<Grant> grants;
  const auto it = body.find("attachments");
  if (it == body.end()) return grants;
  if (!it->is_array()) throw DevRefusal{400, "attachments must be an array"};
  for (const auto& item : *it) {
    if (!item.is_object()) throw DevRefusal{400, "an attachment must be an object"};
    grants.push_back({DevField<std::string>(item, "itemId", ""), DevField<int>(item, "num", 1)});
    if (grants.back().itemId.empty()) throw DevRefusal{400, "an attachment needs an itemId"};
  }
  return grants;
}

}  // namespace

HttpAnswer JsonAnswer(int status, const Json& body) {
  HttpAnswer answer;
  answer.status = status;
  answer.body = JsonText(body);
  return answer;
}

HttpAnswer ErrorAnswer(int status, int code, const std::string& message) {
  return JsonAnswer(status, Json{{"message", message}, {"code", code}});
}

DevRoutes::DevRoutes(GameStore& store, ConfigFiles& configFiles, RequestRecord& record, ServerClock& clock)
    : store_(store),
      configFiles_(configFiles),
      record_(record),
      clock_(clock),
      table_{{"accounts", &DevRoutes::Accounts},
             {"users", &DevRoutes::Users},
             {"balances", &DevRoutes::Balances},
             {"mails", &DevRoutes::Mails},
             {"gift_codes", &DevRoutes::GiftCodes},
             {"broadcasts", &DevRoutes::Broadcasts},
             {"config_files", &DevRoutes::ConfigFileHelper},
             {"fail_next", &DevRoutes::FailNext},
             {"clock", &DevRoutes::Clock},
             {"resource_expired", &DevRoutes::ResourceExpired},
             {"transfer_codes", &DevRoutes::TransferCodes},
             {"exchanges", &DevRoutes::Exchanges},
             {"exchange_end", &DevRoutes::ExchangeEnd}} {}

HttpAnswer DevRoutes::Handle(const HttpExchange& request, const std::string& name) {
  try {
    if (name == "last_request") return JsonAnswer(200, LastRequest());
    const auto helper = table_.find(name);
    if (helper == table_.end() || (name == "accounts" && !accounts_) || (name == "exchange_end" && !exchange_)) {
      return ErrorAnswer(404, 404, "no such dev helper " + name);
    }
    if (request.method != "POST") return ErrorAnswer(405, 405, "dev helpers other than last_request take POST");
    Json body;
    if (ReadJson(request.body.empty() ? std::string("{}") : request.body, body) != JsonRead::Ok || !body.is_object()) {
      return ErrorAnswer(400, 400, "the body must be a JSON object, nested at most 64 deep");
    }
    return JsonAnswer(200, (this->*helper->second)(body));
  } catch (const DevRefusal& refusal) {
    return ErrorAnswer(refusal.status, refusal.status, refusal.message);
  }
}

Json DevRoutes::LastRequest() const {
  const auto& last = record_.lastRequest;
  if (!last) throw DevRefusal{404, "no request has been received yet"};
  Json headers = Json::array();
  for (const auto& [name, value] : last->headers) headers.push_back(Json{{"name", name}, {"value", value}});
  return Json{{"method", last->method},
              {"path", last->Path()},
              {"target", last->target},
              {"headers", headers},
              {"body", last->body}};
}

UserRow DevRoutes::UserOf(const Json& body) {
  auto user = store_.FindUser(DevField<std::string>(body, "_id", ""));
  if (!user) throw DevRefusal{404, "no such user"};
  return *user;
}

Json DevRoutes::Accounts(const Json& body) {
  const std::string email = DevField<std::string>(body, "email", "");
  if (email.empty()) throw DevRefusal{400, "an account needs an email"};
  try {
    accounts_->CreateAccount(email, DevField<std::string>(body, "password", ""));
  } catch (const std::runtime_error& e) {
    throw DevRefusal{409, e.what()};
  }
  return Json{{"email", email}};
}

Json DevRoutes::Users(const Json& body) {
  NewUserSpec spec;
  spec.username = DevField<std::string>(body, "username", "");
  spec.dot = DevField<int>(body, "dot", 0);
  spec.coin = DevField<int>(body, "coin", 0);
  spec.userBatch = DevField<int>(body, "userBatch", 1);
  spec.features = DevField<std::vector<std::string>>(body, "features", {});
  const UserRow user = store_.CreateUser(spec);
  return Json{{"_id", user.id}, {"token", user.token}, {"userId", user.userId}, {"username", user.username}};
}

Json DevRoutes::Balances(const Json& body) {
  UserRow user = UserOf(body);
  user.dot = DevField<int>(body, "dot", user.dot);
  user.coin = DevField<int>(body, "coin", user.coin);
  store_.SaveUser(user);
  return Json{{"dot", user.dot}, {"coin", user.coin}};
}

Json DevRoutes::Mails(const Json& body) {
  UserRow user = UserOf(body);
  const std::time_t now = clock_.Now();
  MailRow mail;
  mail.title = DevField<std::string>(body, "title", "");
  mail.content = DevField<std::string>(body, "content", "");
  mail.receivedTime = DevField<std::string>(body, "receivedTime", DateTimeText(now));
  mail.expiredTime = DevField<std::string>(body, "expiredTime", DateTimeText(now + 30 * 24 * 3600));
  mail.attachments = Attachments(body);
  SqlTransaction transaction(store_.Db());
  const std::string mailId = store_.AddMail(user.id, mail);
  user.mailSyncId = RandomHex(4);
  store_.SaveUser(user);
  transaction.Commit();
  return Json{{"mailId", mailId}, {"mailSyncId", user.mailSyncId}};
}

Json DevRoutes::GiftCodes(const Json& body) {
  GiftCodeRow gift;
  gift.code = DevField<std::string>(body, "code", "");
  gift.title = DevField<std::string>(body, "title", "Gift");
  gift.content = DevField<std::string>(body, "content", "");
  gift.attachments = Attachments(body);
  if (gift.code.empty()) throw DevRefusal{400, "a gift code needs a code"};
  if (!store_.AddGiftCode(gift)) throw DevRefusal{409, "the gift code exists"};
  return Json{{"code", gift.code}};
}

Json DevRoutes::Broadcasts(const Json& body) {
  const std::time_t now = clock_.Now();
  BroadcastRow broadcast;
  broadcast.message = DevField<std::string>(body, "message", "");
  // A broadcast with nothing to scroll would never end in the client's ticker.
  if (broadcast.message.empty()) throw DevRefusal{400, "a broadcast needs a message"};
  broadcast.startTime = DevField<std::string>(body, "startTime", DateTimeText(now));
  broadcast.endTime = DevField<std::string>(body, "endTime", DateTimeText(now + 3600));
  broadcast.interval = DevField<int>(body, "interval", 0);
  broadcast.isCountdown = DevField<bool>(body, "isCountdown", false);
  const std::string broadcastId = store_.AddBroadcast(broadcast);
  return Json{{"broadcastId", broadcastId}, {"syncId", store_.BroadcastSyncId()}};
}

Json DevRoutes::ConfigFileHelper(const Json& body) {
  const std::string path = DevField<std::string>(body, "path", "");
  std::optional<ConfigFile> file;
  if (!DevField<bool>(body, "reset", false)) {
    file = ConfigFile{DevField<int>(body, "status", 200), DevField<std::string>(body, "body", "")};
    CheckAnswerStatus(file->status, file->body);
  }
  if (!configFiles_.Set(path, std::move(file))) {
    throw DevRefusal{400, "configuration files live under /configs/, /game/ or /game_test/"};
  }
  return Json{{"path", path}};
}

Json DevRoutes::FailNext(const Json& body) {
  const std::string path = DevField<std::string>(body, "path", "");
  if (path.empty()) throw DevRefusal{400, "a failure needs a path"};
  HttpAnswer failure;
  failure.status = DevField<int>(body, "status", 500);
  failure.body = DevField<std::string>(body, "body", "");
  CheckAnswerStatus(failure.status, failure.body);
  record_.failNext[path] = std::move(failure);
  return Json{{"path", path}};
}

Json DevRoutes::Clock(const Json& body) {
  if (DevField<bool>(body, "reset", false)) clock_.Reset();
  if (const auto now = DevField<std::string>(body, "now", ""); !now.empty()) {
    const auto time = ParseDateTime(now);
    if (!time) throw DevRefusal{400, "now must be a local time \"yyyy-MM-dd HH:mm:ss\""};
    clock_.Set(*time);
  }
  if (const int seconds = DevField<int>(body, "advanceSeconds", 0); seconds != 0) clock_.Set(clock_.Now() + seconds);
  return Json{{"now", DateTimeText(clock_.Now())}};
}

Json DevRoutes::ResourceExpired(const Json& body) {
  record_.resourceExpired = DevField<bool>(body, "expired", true);
  return Json{{"expired", record_.resourceExpired}};
}

Json DevRoutes::TransferCodes(const Json& body) {
  static constexpr char kAlphabet[] = "23456789ABCDEFGHJKLMNPQRSTUVWXYZ";
  const UserRow user = UserOf(body);
  std::string code = DevField<std::string>(body, "code", "");
  const auto plain = [](const std::string& text) {
    return text.size() == 6 && text.find_first_not_of(kAlphabet) == std::string::npos;
  };
  if (!code.empty() && !plain(code)) throw DevRefusal{400, "a transfer code is 6 of 2-9, A-H, J-N, P-Z"};
  if (code.empty()) {
    // Random from the code alphabet, as many tries as it takes to miss the codes that exist.
    do {
      code.clear();
      const std::string bytes = RandomHex(6);
      for (std::size_t i = 0; i < 6; ++i) code += kAlphabet[std::stoi(bytes.substr(2 * i, 2), nullptr, 16) % 32];
    } while (store_.TransferCodeOwner(code));
  }
  if (!store_.AddTransferCode(code, user.id)) throw DevRefusal{409, "the transfer code exists"};
  return Json{{"transCode", code}};
}

Json DevRoutes::Exchanges(const Json& body) {
  const UserRow user = UserOf(body);
  const auto other = store_.FindUser(DevField<std::string>(body, "with", ""));
  if (!other) throw DevRefusal{404, "no such user to exchange with"};
  if (other->id == user.id) throw DevRefusal{400, "a player does not exchange with themselves"};
  RecordExchange(store_, user, *other);
  return Json{{"cards", store_.OwnedCards(user.id).size()}};
}

Json DevRoutes::ExchangeEnd(const Json&) { return Json{{"ended", exchange_->EndAll()}}; }

}  // namespace devserver
