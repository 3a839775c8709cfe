// The local server's account service over HTTP: the e-mail check's three answers, codes that only
// work for their own address and transaction, addresses taken as data (never as SQL), and a user-centre
// change that needs both the account's token and its safety code.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "tests/support/dev_server.h"

namespace qylvane::testing {
namespace {

using Json = nlohmann::json;

// Drives the account endpoints of a local server that is started afresh for each test. Call posts
// one JSON body, checks the status and keeps the raw reply in last, from which a test then takes
// the token in the set_token header. Code plays the mailbox: it reads the codes that send_email
// leaves in the server's data folder. So a test has to send the e-mail before it asks for the
// code, and read last before the next Call replaces it.
class AccountService : public ::testing::Test {
 protected:
  Json Call(const std::string& path, const Json& body, int status = 200, const std::string& token = "") {
    std::vector<HttpHeader> headers;
    if (!token.empty()) headers.push_back({"token", token});
    last = server.Post("/account/" + path, body.dump(), headers);
    EXPECT_EQ(last.status, status) << path << ": " << last.body;
    return Json::parse(last.body);
  }
  // Codes are looked up by the whole "address, tab, transaction, tab" prefix, so a login code is
  // not taken for a register code. The loop runs to the end of the file, so the latest matching
  // line wins; without a match the result is empty.
  std::string Code(const std::string& email, const std::string& transaction) {
    std::ifstream in(std::filesystem::path(server.DataDir()) / "account_codes.txt");
    std::string line, code;
    while (std::getline(in, line))
      if (line.rfind(email + "\t" + transaction + "\t", 0) == 0) code = line.substr(line.rfind('\t') + 1);
    return code;
  }

  DevServer server;
  HttpReply last;
};

TEST_F(AccountService, RegistersWithAMailedCodeAndLogsInWithAGameToken) {
  EXPECT_EQ(Call("check_email", {{"email", "ann@example.com"}})["code"], 2);
  Call("send_email", {{"email", "ann@example.com"}, {"transaction", "login"}});
  // The size check stops the test here if no code was written; otherwise the refusal below could
  // come from an empty code instead of one of the wrong transaction.
  const std::string wrongKind = Code("ann@example.com", "login");
  ASSERT_EQ(wrongKind.size(), 6u);
  EXPECT_EQ(
      Call("register", {{"email", "ann@example.com"}, {"password", "Secret123"}, {"code", wrongKind}}, 400)["code"], 1)
      << "a login code does not register";
  Call("send_email", {{"email", "ann@example.com"}, {"transaction", "register"}});
  Json registered =
      Call("register",
           {{"email", "ann@example.com"}, {"password", "Secret123"}, {"code", Code("ann@example.com", "register")}});
  EXPECT_EQ(registered["code"], 0);
  // The msg field holds JSON text inside a JSON string, so it is parsed a second time.
  EXPECT_EQ(Json::parse(registered["msg"].get<std::string>())["email"], "ann@example.com");
  const std::string token = last.Header("set_token").value_or("");
  ASSERT_FALSE(token.empty());
  EXPECT_EQ(server.Post("/game/kl_login", "{}", {{"token", token}}).status, 200);

  // The address is matched without regard to case: 0 means registered, where the same address
  // answered 2 before.
  EXPECT_EQ(Call("check_email", {{"email", "ANN@example.com"}})["code"], 0);
  EXPECT_EQ(Call("login", {{"email", "ann@example.com"}, {"password", "wrong1A"}}, 400)["msg"], "密码错误");
  Call("login", {{"email", "ann@example.com"}, {"password", "Secret123"}});
  // Logging in hands out the token from the registration again, not a new one.
  EXPECT_EQ(last.Header("set_token"), token);
  Call("Insensitive_login", {{"email", "ann@example.com"}, {"token", token}});
  Call("Insensitive_login", {{"email", "ann@example.com"}, {"token", "other"}}, 401);
}

TEST_F(AccountService, AddressesAreDataNotSql) {
  const std::string sly = "x' OR '1'='1";
  ASSERT_EQ(server.Post("/dev/accounts", R"({"email":"bob@example.com","password":"Secret123"})").status, 200);
  // Pasted into a query, this address would make the condition true for the account created above,
  // and the answer would be 0 instead of 2.
  EXPECT_EQ(Call("check_email", {{"email", sly}})["code"], 2);
  Call("login", {{"email", sly}, {"password", "Secret123"}}, 400);
  EXPECT_EQ(Call("check_email", {{"email", "bob@example.com"}})["code"], 0);
  Call("check_email", Json::array(), 400);
}

TEST_F(AccountService, AChangeNeedsTheTokenAndTheSafetyCodeOfItsTransaction) {
  ASSERT_EQ(server.Post("/dev/accounts", R"({"email":"cy@example.com","password":"Secret123"})").status, 200);
  Call("login", {{"email", "cy@example.com"}, {"password", "Secret123"}});
  const std::string token = last.Header("set_token").value_or("");
  Call("send_email", {{"email", "cy@example.com"}, {"transaction", "change_password"}});
  const std::string code = Code("cy@example.com", "change_password");
  // The code is right, but without a token the answer is 401; with the token, a code of another
  // transaction gives 400.
  Call("user/check_code", {{"email", "cy@example.com"}, {"transaction", "change_password"}, {"code", code}}, 401);
  Call("user/check_code", {{"email", "cy@example.com"}, {"transaction", "cancellation"}, {"code", code}}, 400, token);
  Call("user/check_code", {{"email", "cy@example.com"}, {"transaction", "change_password"}, {"code", code}}, 200,
       token);
  // The earlier check did not use the code up. It still fails for cancellation and then works for
  // the password change.
  Call("user/cancellation", {{"code", code}}, 400, token);
  Call("user/change_password", {{"code", code}, {"newPassword", "Fresh1234"}}, 200, token);
  Call("login", {{"email", "cy@example.com"}, {"password", "Fresh1234"}});
  // The change used the code up. The answer is 400 and not 401, so the token outlives the new
  // password.
  Call("user/change_password", {{"code", code}, {"newPassword", "Again1234"}}, 400, token);
}

}  // namespace
}  // namespace qylvane::testing
