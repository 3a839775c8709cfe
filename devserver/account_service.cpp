/*
 * Keeps email accounts and their verification codes in two tables of the game store's database and
 * answers account requests with JSON envelopes. `Handle` parses the body and picks the action by
 * path: the first paths work from the email in the body, those under "user/" from the account that
 * the session token belongs to. An account row only ties an email and password to a user; the
 * token is read from the user row at each lookup. Actions that check a code need an earlier
 * "send_email" for the same address and transaction.
 */
#include "devserver/account_service.h"

#include <cctype>
#include <fstream>
#include <iostream>
#include <random>

#include <nlohmann/json.hpp>

#include "devserver/json_field.h"

namespace devserver {

namespace {

using Json = nlohmann::ordered_json;

// NOCASE makes addresses that differ only in ASCII letter case count as the same one, in both
// tables. The key of `account_codes` allows one current code per address and transaction.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS accounts(
  email TEXT PRIMARY KEY COLLATE NOCASE, password TEXT NOT NULL, user_id TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS account_codes(
  email TEXT NOT NULL COLLATE NOCASE, transaction_name TEXT NOT NULL, code TEXT NOT NULL,
  PRIMARY KEY(email, transaction_name));
)";

// "send_email" and "check_code" refuse names outside this list. `Handle` repeats the names as
// literals, so a rename must be made in both places.
const char* kTransactions[] = {"login", "register", "change_email", "change_password", "cancellation"};

// `status` and the `code` in the body are separate results: "check_email" for an unknown address
// answers status 200 with code 2.
AccountAnswer Envelope(int status, int code, const std::string& msg) {
  AccountAnswer answer;
  answer.status = status;
  answer.body = JsonText(Json{{"code", code}, {"msg", msg}});
  return answer;
}

// A missing field and one that `JsonField` rejects both come back as "", so callers need just one
// test for empty.
std::string Text(const Json& body, const char* key) {
  try {
    return JsonField<std::string>(body, key, "");
  } catch (const FieldError&) {
    return "";
  }
}

bool KnownTransaction(const std::string& name) {
  for (const char* known : kTransactions)
    if (name == known) return true;
  return false;
}

}  // namespace

AccountService::AccountService(GameStore& store, std::string codesFile)
    : store_(store), codesFile_(std::move(codesFile)) {
  store_.Db().ExecuteScript(kSchema);
}

// An account whose user is gone from the store counts as not found. The token is left blank in the
// row copy and filled in from the user.
std::optional<AccountService::Account> AccountService::FindByEmail(const std::string& email) {
  auto row = store_.Db().Prepare("SELECT email, password, user_id FROM accounts WHERE email = ?", {email});
  if (!row.Step()) return std::nullopt;
  Account account{row.Text(0), row.Text(1), row.Text(2), ""};
  auto user = store_.FindUser(account.userId);
  if (!user) return std::nullopt;
  account.token = user->token;
  return account;
}

std::optional<AccountService::Account> AccountService::FindByToken(const std::string& token) {
  if (token.empty()) return std::nullopt;
  auto user = store_.FindUserByToken(token);
  if (!user) return std::nullopt;
  auto row = store_.Db().Prepare("SELECT email, password, user_id FROM accounts WHERE user_id = ?", {user->id});
  if (!row.Step()) return std::nullopt;
  return Account{row.Text(0), row.Text(1), row.Text(2), user->token};
}

// The user comes first because the account row needs its id. Callers check with `FindByEmail`
// beforehand; a duplicate address would break the primary key.
AccountService::Account AccountService::Create(const std::string& email, const std::string& password) {
  const UserRow user = store_.CreateUser({});
  store_.Db().Run("INSERT INTO accounts(email, password, user_id) VALUES(?, ?, ?)", {email, password, user.id});
  return Account{email, password, user.id, user.token};
}

void AccountService::CreateAccount(const std::string& email, const std::string& password) {
  if (FindByEmail(email)) throw std::runtime_error("the address has an account already");
  Create(email, password);
}

// A request without a code reads as "" and never matches. A match leaves the code in place, so the
// caller must call `ForgetCodes` once the code is used up.
bool AccountService::CodeMatches(const std::string& email, const std::string& transaction, const std::string& code) {
  auto row = store_.Db().Prepare("SELECT code FROM account_codes WHERE email = ? AND transaction_name = ?",
                                 {email, transaction});
  return row.Step() && !code.empty() && row.Text(0) == code;
}

void AccountService::ForgetCodes(const std::string& email, const std::string& transaction) {
  store_.Db().Run("DELETE FROM account_codes WHERE email = ? AND transaction_name = ?", {email, transaction});
}

// The code is built as text, so leading zeros survive, as in "004271". The upsert replaces an
// earlier code for the same address and transaction, leaving only the newest valid.
std::string AccountService::NewCode(const std::string& email, const std::string& transaction) {
  std::random_device seed;
  std::uniform_int_distribution<int> digit(0, 9);
  std::string code;
  for (int i = 0; i < 6; ++i) code += static_cast<char>('0' + digit(seed));
  store_.Db().Run(
      "INSERT INTO account_codes(email, transaction_name, code) VALUES(?, ?, ?) "
      "ON CONFLICT(email, transaction_name) DO UPDATE SET code = excluded.code",
      {email, transaction, code});
  std::cout << "qylvane-devserver: code " << code << " for " << transaction << " sent to " << email << std::endl;
  // Append mode keeps older lines, so the last line for an address and transaction has the current
  // code. If the file cannot be opened, the write is silently dropped.
  std::ofstream file(codesFile_, std::ios::app);
  file << email << '\t' << transaction << '\t' << code << '\n';
  return code;
}

// The record travels as JSON text inside the `msg` string, so a client has to parse twice. Its
// `token` field stays blank; the real token goes in the "set_token" header.
AccountAnswer AccountService::LoggedIn(const Account& account) {
  const Json record{{"token", ""}, {"email", account.email}, {"avatar", Json{{"name", ""}, {"portrait", ""}}}};
  AccountAnswer answer = Envelope(200, 0, JsonText(record));
  answer.headers.emplace_back("set_token", account.token);
  return answer;
}

AccountAnswer AccountService::Handle(const std::string& path, const std::string& token, const std::string& text) {
  Json body;
  // An empty request text is read as "{}", so it passes this check and its fields all read as "".
  if (ReadJson(text.empty() ? std::string("{}") : text, body) != JsonRead::Ok || !body.is_object()) {
    return Envelope(400, 400, "请求格式错误");
  }
  const std::string email = Text(body, "email");

  if (path == "Insensitive_login") {
    auto account = FindByEmail(email);
    if (!account || Text(body, "token").empty() || Text(body, "token") != account->token)
      return Envelope(401, 401, "登录已失效");
    return LoggedIn(*account);
  }
  if (path == "check_email") {
    auto account = FindByEmail(email);
    if (!account) return Envelope(200, 2, "");
    // Code 0 means the account has a password and 1 that it has none, which `CreateAccount`
    // permits; 2 above means no account.
    return Envelope(200, account->password.empty() ? 1 : 0, "");
  }
  if (path == "send_email") {
    const std::string transaction = Text(body, "transaction");
    if (email.empty() || !KnownTransaction(transaction)) return Envelope(400, 400, "请求格式错误");
    NewCode(email, transaction);
    return Envelope(200, 0, "");
  }
  if (path == "login") {
    auto account = FindByEmail(email);
    if (!account) return Envelope(400, 1, "账号不存在");
    // The presence of the field decides, not its content: a blank password fails here and does not
    // fall back to the code. An account without a password can therefore log in by code only.
    if (body.contains("password")) {
      if (account->password.empty() || Text(body, "password") != account->password) return Envelope(400, 1, "密码错误");
    } else {
      if (!CodeMatches(email, "login", Text(body, "code"))) return Envelope(400, 1, "验证码错误");
      ForgetCodes(email, "login");
    }
    return LoggedIn(*account);
  }
  if (path == "register") {
    if (FindByEmail(email)) return Envelope(400, 1, "邮箱已注册");
    if (!CodeMatches(email, "register", Text(body, "code"))) return Envelope(400, 1, "验证码错误");
    const std::string password = Text(body, "password");
    // Checked before `ForgetCodes`, so a request with a blank password does not use up the code.
    if (password.empty()) return Envelope(400, 1, "请输入密码");
    ForgetCodes(email, "register");
    return LoggedIn(Create(email, password));
  }
  // `rfind` with position 0 tests for the prefix only; the `substr(5)` below drops those five
  // characters.
  if (path.rfind("user/", 0) != 0) return Envelope(404, 404, "no such path");
  auto account = FindByToken(token);
  if (!account) return Envelope(401, 401, "登录已失效");
  const std::string action = path.substr(5);
  // Checks a code without using it up, so the same code still works for the change that follows.
  if (action == "check_code") {
    const std::string transaction = Text(body, "transaction");
    if (!KnownTransaction(transaction) || !CodeMatches(account->email, transaction, Text(body, "code")))
      return Envelope(400, 1, "验证码错误");
    return Envelope(200, 0, "");
  }
  // A change is authorised by the safety code the current address received for it.
  auto authorised = [&](const char* transaction) {
    return CodeMatches(account->email, transaction, Text(body, "code"));
  };
  if (action == "change_email") {
    const std::string newEmail = Text(body, "newEmail");
    if (!authorised("change_email")) return Envelope(400, 1, "验证码错误");
    if (newEmail.empty() || FindByEmail(newEmail)) return Envelope(400, 1, "邮箱已注册");
    // The new address must prove itself too, with its own code under the same transaction name, so
    // a client calls "send_email" once for each address.
    if (!CodeMatches(newEmail, "change_email", Text(body, "newEmailCode"))) return Envelope(400, 1, "验证码错误");
    ForgetCodes(account->email, "change_email");
    ForgetCodes(newEmail, "change_email");
    store_.Db().Run("UPDATE accounts SET email = ? WHERE user_id = ?", {newEmail, account->userId});
    return Envelope(200, 0, "");
  }
  if (action == "change_password") {
    const std::string password = Text(body, "newPassword");
    if (!authorised("change_password")) return Envelope(400, 1, "验证码错误");
    if (password.empty()) return Envelope(400, 1, "请输入密码");
    ForgetCodes(account->email, "change_password");
    store_.Db().Run("UPDATE accounts SET password = ? WHERE user_id = ?", {password, account->userId});
    return Envelope(200, 0, "");
  }
  if (action == "cancellation") {
    if (!authorised("cancellation")) return Envelope(400, 1, "验证码错误");
    ForgetCodes(account->email, "cancellation");
    // Only the account row is deleted here, not the user. The old token then fails in
    // `FindByToken`, which finds no account for that user.
    store_.Db().Run("DELETE FROM accounts WHERE user_id = ?", {account->userId});
    return Envelope(200, 0, "");
  }
  return Envelope(404, 404, "no such path");
}

}  // namespace devserver
