// The login flow against the local server: the silent token login, the e-mail check's routing, the
// refusals of each page in order, registration followed by a password login, and the code resend rule.
#include <gtest/gtest.h>

#include <chrono>

#include <nlohmann/json.hpp>

#include "online/account/resend_countdown.h"
#include "tests/online/account/account_world.h"
#include "tests/support/dev_server.h"
#include "tests/support/loopback_http_server.h"

namespace qylvane::account {
namespace {

using qylvane::testing::DevServer;
using testing::AccountWorld;
using testing::MailedCodes;
using K = KlSdkControl;

// Runs the login window through whole logins against a local server and checks what the player
// sees, what the client stores and which codes were mailed. An AccountWorld holds the client side,
// while the server's codes file supplies the codes a player would read in the mail. The e-mail
// page comes first and its answer decides between password, code and registration pages; a
// finished login fills loggedIn through the callback. Requests are answered over several frames,
// so the tests wait for a state, a message or a mailed code before they go on. The last test
// replaces the server with scripted replies.
constexpr const char* kPassword = "Secret123";

class LoginFlow : public ::testing::Test {
 protected:
  // An empty password makes an account that can log in by mailed code alone, as the routing test
  // uses it. The ASSERT leaves this helper but not the test that called it.
  void CreateAccount(const std::string& email, const std::string& password) {
    auto reply = server.Post("/dev/accounts", nlohmann::json{{"email", email}, {"password", password}}.dump());
    ASSERT_EQ(reply.status, 200) << reply.body;
  }
  // The e-mail page submitted with the policy agreed.
  void SubmitEmail(AccountWorld& w, const std::string& email) {
    // The state is awaited because a login may first try a stored token before it opens this page.
    ASSERT_TRUE(w.WaitForState(K::kEmail));
    w.Type(K::kEmail, 0, email);
    w.kl->policyToggle->SetIsOn(true);
    w.Press(K::kEmail, 1);
  }

  // Declared before codes, whose path is built from this server's data directory.
  DevServer server;
  MailedCodes codes{std::filesystem::path(server.DataDir()) / "account_codes.txt"};
};

TEST_F(LoginFlow, AStoredTokenLogsInWithoutTheWindowAndTheGameServerAcceptsIt) {
  CreateAccount("ann@example.com", kPassword);
  // Logs in without the window to get a real token, which this service returns in the set_token
  // header.
  auto login = server.Post("/account/login", R"({"email":"ann@example.com","password":"Secret123"})");
  ASSERT_EQ(login.status, 200) << login.body;
  const std::string token = login.Header("set_token").value_or("");
  ASSERT_FALSE(token.empty());

  AccountWorld w(server.Url());
  // Token and address are stored before StartLogin, as an earlier run would have left them, so
  // that the login can finish without any page.
  ASSERT_TRUE(w.tokens->Set(token));
  w.Preferences().Set("Email", "ann@example.com");
  w.StartLogin();
  ASSERT_TRUE(w.WaitFor([&] { return w.loggedIn.has_value(); }));
  auto record = nlohmann::json::parse(*w.loggedIn);
  EXPECT_EQ(record["email"], "ann@example.com");
  EXPECT_EQ(record["token"], token);
  EXPECT_FALSE(w.kl->loginWindow->activeSelf());
  EXPECT_EQ(server.Post("/game/kl_login", "{}", {{"token", token}}).status, 200);

  // A token the service no longer knows is deleted and the window opens.
  ASSERT_TRUE(w.tokens->Set("stale"));
  // StartLogin also clears loggedIn, so the record of the silent login above cannot be mistaken
  // for a new one.
  w.StartLogin();
  ASSERT_TRUE(w.WaitForState(K::kEmail));
  EXPECT_FALSE(w.tokens->Get());
  EXPECT_TRUE(w.kl->loginWindow->activeSelf());
  EXPECT_EQ(w.Page(K::kEmail).inputFields[0]->text(), "ann@example.com");
  // With a remembered address the policy starts agreed. In the refusal test below, where nothing
  // is remembered, the toggle starts off and has to be set.
  EXPECT_TRUE(w.kl->policyToggle->isOn());
}

TEST_F(LoginFlow, TheEmailCheckRoutesEachKindOfAddressToItsPage) {
  CreateAccount("pass@example.com", kPassword);
  CreateAccount("code@example.com", "");
  // codesSent is the number of mails the check itself causes: none for an account with a password,
  // one where the next page asks for a code.
  struct Case {
    const char* email;
    int page;
    int codesSent;
  } cases[] = {
      {"pass@example.com", K::kPasswordLogin, 0},
      {"code@example.com", K::kCodeLogin, 1},
      {"new@example.com", K::kRegistration, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.email);
    AccountWorld w(server.Url());
    // The server outlives the client worlds of this loop, so its mail count keeps growing and is
    // compared with the count before the case.
    const int before = codes.Count();
    w.StartLogin();
    SubmitEmail(w, std::string("  ") + c.email + " ");
    ASSERT_TRUE(w.WaitForState(c.page, true)) << w.TakePopup();
    EXPECT_EQ(w.Page(K::kEmail).inputFields[0]->text(), c.email) << "trimmed and written back";
    // The page can show before the mail is written. The result of the wait is not checked here
    // because the next line reports the two counts.
    w.WaitFor([&] { return codes.Count() == before + c.codesSent; });
    EXPECT_EQ(codes.Count(), before + c.codesSent);
    // Code login only: the switch to the password page is disabled.
    if (c.page == K::kCodeLogin) {
      // This account was created with an empty password, so the password page would be of no use
      // to it.
      EXPECT_FALSE(w.Page(K::kCodeLogin).buttons[1]->interactable());
    }
  }
}

TEST_F(LoginFlow, EachPageRefusesInItsOrderAndARegisteredAccountLogsInWithItsPassword) {
  AccountWorld w(server.Url());
  w.StartLogin();
  ASSERT_TRUE(w.WaitForState(K::kEmail));
  // The e-mail page: the whole text must be an address, then the policy must be agreed.
  for (const char* typed : {"", "not an address", "x ann@example.com", "ann@example.com junk"}) {
    // The third and fourth texts contain a valid address but have something before or after it, so
    // finding an address somewhere in the text is not enough. The policy is still not agreed in
    // this loop, which shows that the address is checked first.
    w.Type(K::kEmail, 0, typed);
    w.Press(K::kEmail, 1);
    w.Frame();
    // TakePopup also closes the box, so the next round cannot pass on an old message.
    EXPECT_EQ(w.TakePopup(), "邮箱格式错误") << typed;
  }
  w.Type(K::kEmail, 0, "ann@example.com");
  w.Press(K::kEmail, 1);
  w.Frame();
  EXPECT_EQ(w.TakePopup(), "请同意隐私政策");
  EXPECT_EQ(w.kl->state(), K::kEmail);

  w.kl->policyToggle->SetIsOn(true);
  w.Press(K::kEmail, 1);
  ASSERT_TRUE(w.WaitForState(K::kRegistration));
  ASSERT_TRUE(w.WaitFor([&] { return !codes.Last("ann@example.com", "register").empty(); }));
  const std::string code = codes.Last("ann@example.com", "register");
  // The page takes its submits once the code request has been answered.
  ASSERT_TRUE(w.WaitFor([&] { return w.Page(K::kRegistration).buttons[1]->onClick().Count() > 0; }));

  // A null refusal marks the input that passes the local checks and is refused by the server. In
  // the last two steps the code is wrong as well, yet the local message appears, so the password
  // rules are checked before a request is made.
  struct Step {
    const char* code;
    const char* password;
    const char* again;
    const char* refusal;
  } steps[] = {
      {"12345", kPassword, kPassword, "验证码格式有误"},
      {"1234567", kPassword, kPassword, "验证码格式有误"},
      {"123456", "short1A", "short1A", nullptr},  // seven characters pass the local rule; the code is wrong
      {"123456", "alllower123", "alllower123", "密码需为7-24位，且必须包含大写、小写字母和数字"},
      {"123456", kPassword, "Secret124", "两次密码不一致"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.password);
    // The typed code has to be wrong. Should the server happen to have mailed 123456, 654321 is
    // typed instead. The std::string makes this a comparison of text rather than of pointers.
    w.Type(K::kRegistration, 0, s.code == std::string("123456") && code == "123456" ? "654321" : s.code);
    w.Type(K::kRegistration, 1, s.password);
    w.Type(K::kRegistration, 2, s.again);
    w.Press(K::kRegistration, 1);
    // A local refusal shows in the frame after the press; the server's refusal has to be waited
    // for.
    if (s.refusal) {
      w.Frame();
      EXPECT_EQ(w.TakePopup(), s.refusal);
    } else {
      ASSERT_TRUE(w.WaitFor([&] { return w.PopupShown(); }));
      EXPECT_EQ(w.TakePopup(), "验证码错误") << "the server's own message";
    }
    EXPECT_EQ(w.kl->state(), K::kRegistration);
  }
  EXPECT_FALSE(w.loggedIn);

  w.Type(K::kRegistration, 0, code);
  w.Type(K::kRegistration, 1, kPassword);
  w.Type(K::kRegistration, 2, kPassword);
  w.Press(K::kRegistration, 1);
  // On a timeout the message that is still open is added to the failure, which usually names the
  // cause.
  ASSERT_TRUE(w.WaitFor([&] { return w.loggedIn.has_value(); })) << w.TakePopup();
  auto record = nlohmann::json::parse(*w.loggedIn);
  EXPECT_EQ(record["email"], "ann@example.com");
  const std::string token = record["token"];
  EXPECT_EQ(w.tokens->Get(), token);
  EXPECT_EQ(w.Preferences().Get("Email"), "ann@example.com");
  EXPECT_EQ(w.kl->state(), K::kClosed);
  EXPECT_FALSE(w.kl->loginWindow->activeSelf());
  EXPECT_EQ(server.Post("/game/kl_login", "{}", {{"token", token}}).status, 200);

  // Logged out: the address now has a password.
  w.kl->Logout(false);
  EXPECT_EQ(w.loggedOut, 1);
  // With the token gone the next StartLogin cannot log in silently and opens the e-mail page.
  EXPECT_FALSE(w.tokens->Get());
  w.StartLogin();
  SubmitEmail(w, "ann@example.com");
  ASSERT_TRUE(w.WaitForState(K::kPasswordLogin));
  for (const auto& [typed, refusal] : std::vector<std::pair<std::string, std::string>>{
           {"", "请输入密码"}, {"secret", "密码错误"}, {"Secret999", "密码错误"}, {"Secret998", "密码错误"}}) {
    w.Type(K::kPasswordLogin, 0, typed);
    w.Press(K::kPasswordLogin, 1);
    ASSERT_TRUE(w.WaitFor([&] { return w.PopupShown(); }));
    EXPECT_EQ(w.TakePopup(), refusal) << typed;
    // The page has to be showing again before the next password is typed and submitted.
    ASSERT_TRUE(w.WaitForState(K::kPasswordLogin));
  }
  w.Type(K::kPasswordLogin, 0, kPassword);
  w.Press(K::kPasswordLogin, 1);
  ASSERT_TRUE(w.WaitFor([&] { return w.loggedIn.has_value(); })) << w.TakePopup();
  // Logging out removed the token from the client's store, yet the password login returns the same
  // token the registration gave.
  EXPECT_EQ(nlohmann::json::parse(*w.loggedIn)["token"], token);

  // Closing the window cancels a login: its callback gets null.
  w.kl->Logout(false);
  w.StartLogin();
  ASSERT_TRUE(w.WaitForState(K::kEmail));
  w.kl->Close();
  EXPECT_EQ(w.loggedIn, "null");
}

TEST_F(LoginFlow, SwitchingToTheCodePageRequestsOneCodeAndTheResendWaitsForTheCountdown) {
  CreateAccount("bob@example.com", kPassword);
  AccountWorld w(server.Url());
  w.StartLogin();
  SubmitEmail(w, "bob@example.com");
  ASSERT_TRUE(w.WaitForState(K::kPasswordLogin));
  // The account has a password, so the e-mail check mailed nothing; the first code comes from the
  // switch to the code page.
  const int before = codes.Count();
  w.Press(K::kPasswordLogin, 0);
  ASSERT_TRUE(w.WaitForState(K::kCodeLogin));
  ASSERT_TRUE(w.WaitFor([&] { return codes.Count() == before + 1; }));
  EXPECT_EQ(w.Label(K::kCodeLogin, 2), "59s 后重新发送") << "the first frame of a fresh countdown";
  EXPECT_FALSE(w.Page(K::kCodeLogin).buttons[0]->interactable());
  // Button 1 of the code page leads to the password page and button 0 there leads back. Coming
  // back during the countdown must not request another code.
  for (int i = 0; i < 3; ++i) {
    w.Press(K::kCodeLogin, 1);
    ASSERT_TRUE(w.WaitForState(K::kPasswordLogin));
    w.Press(K::kPasswordLogin, 0);
    ASSERT_TRUE(w.WaitForState(K::kCodeLogin));
  }
  // Gives a wrongly sent request some frames to show up before the codes are counted.
  w.world.StepFrames(10);
  EXPECT_EQ(codes.Count(), before + 1);

  // The countdown runs on the frames' time; at its end the resend button works again.
  w.world.StepFor(30);
  EXPECT_EQ(w.Label(K::kCodeLogin, 2), "29s 后重新发送");
  // Together with the 30 seconds above this makes 61, just past the end of a wait that began by
  // showing 59s.
  w.world.StepFor(31);
  EXPECT_EQ(w.Label(K::kCodeLogin, 2), "重新发送");
  // The send time is stored under the address followed by EmailSendTime, and is removed when the
  // wait ends.
  EXPECT_FALSE(w.Preferences().Has("bob@example.comEmailSendTime"));
  w.Press(K::kCodeLogin, 0);
  ASSERT_TRUE(w.WaitFor([&] { return codes.Count() == before + 2; }));

  // The code logs in.
  w.Type(K::kCodeLogin, 0, "12345");
  w.Press(K::kCodeLogin, 2);
  w.Frame();
  EXPECT_EQ(w.TakePopup(), "验证码格式有误");
  // Two codes for this address are in the file by now. Last returns the later one, which is the
  // resent code.
  w.Type(K::kCodeLogin, 0, codes.Last("bob@example.com", "login"));
  w.Press(K::kCodeLogin, 2);
  ASSERT_TRUE(w.WaitFor([&] { return w.loggedIn.has_value(); })) << w.TakePopup();
  EXPECT_EQ(nlohmann::json::parse(*w.loggedIn)["email"], "bob@example.com");
}

TEST_F(LoginFlow, TheResendWaitSurvivesARestartOfTheApp) {
  CreateAccount("cat@example.com", "");
  // Both worlds of this test use this file; it is what carries the send time over the restart.
  const std::filesystem::path preferences = std::filesystem::path(server.DataDir()) / "client" / "preferences.json";
  std::chrono::system_clock::time_point requested;
  {
    AccountWorld w(server.Url(), preferences);
    requested = w.world.wallClock().UtcNow();
    w.StartLogin();
    SubmitEmail(w, "cat@example.com");
    ASSERT_TRUE(w.WaitForState(K::kCodeLogin));
    ASSERT_TRUE(w.WaitFor([&] { return codes.Count() == 1; }));
    EXPECT_EQ(w.Label(K::kCodeLogin, 2), "59s 后重新发送");
    // Has to happen before the block ends, because the second world reads the send time from the
    // file.
    ASSERT_TRUE(w.Preferences().Save());
  }
  AccountWorld w(server.Url(), preferences);
  // The new world has its own clock, so it is set relative to the first one: 20 seconds into a
  // 60-second wait leave 40. The frames run in between can take that to 39, so both labels are
  // accepted below.
  w.world.wallClock().Set(requested + std::chrono::seconds(20));
  w.StartLogin();
  SubmitEmail(w, "cat@example.com");
  ASSERT_TRUE(w.WaitForState(K::kCodeLogin));
  w.world.StepFrames(20);
  EXPECT_EQ(codes.Count(), 1) << "no new code inside the wait";
  const std::string label = w.Label(K::kCodeLogin, 2);
  EXPECT_TRUE(label == "39s 后重新发送" || label == "40s 后重新发送") << label;
}

}  // namespace
}  // namespace qylvane::account

namespace qylvane::account {
namespace {

// A login reply that cannot be read may still hold the token, in the record or in what is left of it:
// the player sees "未知错误", the log names the status and the size, and no part of the body.
TEST(LoginReply, AnUnreadableReplyIsLoggedWithoutItsText) {
  const std::string secret = "tok-SECRET-4711";
  // The record is JSON inside a string of the envelope, so a reply is parsed twice. The first body
  // ends inside that string and fails the outer parse. The second parses outside, but its msg ends
  // after the opening quote of the email value and fails the inner parse.
  const std::string cases[] = {
      // Cut off inside the envelope.
      R"({"code":0,"msg":"{\"token\":\")" + secret + R"(\",\"ema)",
      // A whole envelope whose record is cut off.
      R"({"code":0,"msg":"{\"token\":\")" + secret + R"(\",\"email\":"})",
  };
  for (const std::string& body : cases) {
    SCOPED_TRACE(body);
    qylvane::testing::LoopbackHttpServer server([&](const qylvane::testing::LoopbackHttpServer::Received& request) {
      qylvane::testing::LoopbackHttpServer::Reply reply;
      // The default reply lets the e-mail check succeed; code 0 leads to the password page.
      reply.body = R"({"code":0,"msg":""})";
      if (request.target == "/account/login") {
        // The token is also sent intact in the header, and the login still has to fail because the
        // record is unreadable.
        reply.headers = {{"set_token", secret}};
        reply.body = body;
      }
      return reply;
    });
    testing::AccountWorld w(server.Url(""));
    w.StartLogin();
    ASSERT_TRUE(w.WaitForState(KlSdkControl::kEmail));
    w.Type(KlSdkControl::kEmail, 0, "ann@example.com");
    w.kl->policyToggle->SetIsOn(true);
    w.Press(KlSdkControl::kEmail, 1);
    ASSERT_TRUE(w.WaitForState(KlSdkControl::kPasswordLogin));
    w.Type(KlSdkControl::kPasswordLogin, 0, "Secret123");
    w.Press(KlSdkControl::kPasswordLogin, 1);
    ASSERT_TRUE(w.WaitFor([&] { return w.PopupShown(); }));
    EXPECT_EQ(w.TakePopup(), "未知错误");
    EXPECT_EQ(w.kl->state(), KlSdkControl::kPasswordLogin);
    EXPECT_TRUE(w.world.log().ContainsSubstring("Account login reply 200 unreadable"));
    // Searches for a piece of the token rather than the whole of it, so a partly logged body is
    // noticed too.
    for (const engine::LogEntry& entry : w.world.log().entries)
      EXPECT_EQ(entry.text.find("SECRET"), std::string::npos) << entry.text;
    EXPECT_FALSE(w.loggedIn);
  }
}

}  // namespace
}  // namespace qylvane::account
