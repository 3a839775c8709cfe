// The user centre: the safety check's outcomes, its back button, the change pages against the local
// server (a refused or failed change keeps the page and never shows the re-login window), and the
// delete-account countdown.
#include <gtest/gtest.h>

#include <chrono>

#include <nlohmann/json.hpp>

#include "online/account/cancellation.h"
#include "online/account/change_email.h"
#include "online/account/change_password.h"
#include "online/account/user_center.h"
#include "tests/online/account/account_world.h"
#include "tests/support/dev_server.h"
#include "tests/support/loopback_http_server.h"

namespace qylvane::account {
namespace {

using qylvane::testing::DevServer;
using qylvane::testing::LoopbackHttpServer;
using testing::AccountWorld;
using testing::MailedCodes;
using K = KlSdkControl;

// Checks what a logged-in player can change: e-mail address, password and the account itself.
// Opening a change goes from the user centre through a safety check with a mailed code to the
// change page, and PassSafetyCheck walks that path for the tests. A change that succeeds opens the
// page's re-login window, while a refusal shows a message and leaves the page in place. The safety
// check's answers are tested with scripted replies, the changes with a local server, and the
// delete countdown with no server at all.
constexpr const char* kPassword = "Secret123";

// Finds a page's controller by name and casts it without a run-time check, so Page has to be the
// type registered under that name. An unknown name throws, which gtest reports as a failure of the
// test.
template <class Page>
Page& PageOf(KlSdkControl& kl, const std::string& name) {
  for (UserCenterPage& page : kl.userCenter->pages)
    if (page.name == name) return static_cast<Page&>(*page.controller);
  throw std::runtime_error("no page " + name);
}

// Two things decide: a status of 200 or 400 makes the body count, and then code 0 accepts while
// another code shows its msg. A 500 is refused even with code 0, and a body that is not JSON gives
// the general error.
TEST(SafetyCheck, AcceptsA200OrA400WithCodeZeroAndShowsEveryOtherAnswer) {
  struct Case {
    int status;
    std::string body;
    bool accepted;
    std::string popup;
  } cases[] = {
      {200, R"({"code":0,"msg":""})", true, ""},
      {400, R"({"code":0,"msg":""})", true, ""},
      {400, R"({"code":7,"msg":"验证码错误"})", false, "验证码错误"},
      {200, R"({"code":3,"msg":"too many tries"})", false, "too many tries"},
      {500, R"({"code":0,"msg":""})", false, "未知错误"},
      {200, "not json", false, "未知错误"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.status) + " " + c.body);
    LoopbackHttpServer server([&](const LoopbackHttpServer::Received& request) {
      LoopbackHttpServer::Reply reply;
      if (request.target == "/account/user/check_code") {
        reply.status = c.status;
        reply.body = c.body;
      } else {
        // Other requests succeed, so the request for the code does not stop the check before its
        // confirm.
        reply.body = R"({"code":0,"msg":""})";
      }
      return reply;
    });
    std::string url = server.Url("");
    AccountWorld w(url);
    // Empty until the callback runs, which tells "not answered yet" from an answer of false.
    std::optional<bool> result;
    // The routine is started directly, without a login or the user centre. That is why the request
    // checked below carries an empty e-mail address.
    w.kl->StartRoutine(w.kl->UserCenterSafetyCheck("change_password", [&](bool ok) { result = ok; }));
    ASSERT_TRUE(w.WaitForState(K::kSafetyCheck));
    w.Type(K::kSafetyCheck, 0, "123456");
    w.Press(K::kSafetyCheck, 2);
    if (c.accepted) {
      ASSERT_TRUE(w.WaitFor([&] { return result.has_value(); }));
      EXPECT_TRUE(*result);
      EXPECT_EQ(w.kl->state(), K::kClosed);
      EXPECT_FALSE(w.PopupShown());
    } else {
      ASSERT_TRUE(w.WaitFor([&] { return w.PopupShown(); }));
      EXPECT_EQ(w.TakePopup(), c.popup);
      EXPECT_EQ(w.kl->state(), K::kSafetyCheck);
      // After a refusal the check stays open for another try, so its callback must still be silent
      // after 30 more frames.
      w.world.StepFrames(30);
      EXPECT_FALSE(result);
    }
    // Without this flag the loop would also pass if no check request had been sent.
    bool checked = false;
    for (const auto& request : server.received()) {
      if (request.target != "/account/user/check_code") continue;
      checked = true;
      // Both sides are parsed, so the order of the keys and the spacing do not matter.
      EXPECT_EQ(nlohmann::json::parse(request.body),
                nlohmann::json::parse(R"({"email":"","transaction":"change_password","code":"123456"})"));
    }
    EXPECT_TRUE(checked);
  }
}

class UserCentre : public ::testing::Test {
 protected:
  // A logged-in account through the password page.
  void LogIn(AccountWorld& w, const std::string& email) {
    auto created = server.Post("/dev/accounts", nlohmann::json{{"email", email}, {"password", kPassword}}.dump());
    ASSERT_EQ(created.status, 200) << created.body;
    w.StartLogin();
    ASSERT_TRUE(w.WaitForState(K::kEmail));
    w.Type(K::kEmail, 0, email);
    w.kl->policyToggle->SetIsOn(true);
    w.Press(K::kEmail, 1);
    ASSERT_TRUE(w.WaitForState(K::kPasswordLogin));
    w.Type(K::kPasswordLogin, 0, kPassword);
    w.Press(K::kPasswordLogin, 1);
    ASSERT_TRUE(w.WaitFor([&] { return w.loggedIn.has_value(); }));
  }
  // The safety check of a user-centre button passed with the mailed code.
  void PassSafetyCheck(AccountWorld& w, size_t button, const std::string& email, const std::string& transaction) {
    // The user centre opens at once, without a frame, so its state is asserted directly.
    w.kl->UserCenter();
    ASSERT_EQ(w.kl->state(), K::kUserCenter);
    EXPECT_EQ(w.Label(K::kUserCenter, 0), email);
    w.Press(K::kUserCenter, button);
    ASSERT_TRUE(w.WaitForState(K::kSafetyCheck));
    // The transaction has to be the one this button starts: 0 is change_email, 1 is
    // change_password and 3 is cancellation. With another name no matching code would be found and
    // the wait would fail.
    ASSERT_TRUE(w.WaitFor([&] { return !codes.Last(email, transaction).empty(); }));
    w.Type(K::kSafetyCheck, 0, codes.Last(email, transaction));
    w.Press(K::kSafetyCheck, 2);
    // The user centre's object becoming active is the sign that the check was passed and the
    // change page is open.
    ASSERT_TRUE(w.WaitFor([&] { return w.kl->userCenter->gameObject().activeSelf(); })) << w.TakePopup();
  }
  // Reads the window through the base controller type, so it works for the change pages alike.
  engine::GameObject& ReLogin(AccountWorld& w, const std::string& page) {
    return *PageOf<UserCenterPageController>(*w.kl, page).reLoginWindow;
  }

  // Declared before codes, which needs its data directory.
  DevServer server;
  MailedCodes codes{std::filesystem::path(server.DataDir()) / "account_codes.txt"};
};

TEST_F(UserCentre, WithoutAnAccountItOnlyWarnsAndItsBackButtonSendsNoCheck) {
  AccountWorld w(server.Url());
  w.kl->UserCenter();
  EXPECT_TRUE(w.world.log().Contains(engine::LogLevel::Warning, "Not login"));
  EXPECT_NE(w.kl->state(), K::kUserCenter);

  LogIn(w, "dan@example.com");
  w.kl->UserCenter();
  w.Press(K::kUserCenter, 1);
  ASSERT_TRUE(w.WaitForState(K::kSafetyCheck));
  ASSERT_TRUE(w.WaitFor([&] { return !codes.Last("dan@example.com", "change_password").empty(); }));
  // Lets the mail request settle before "back" is pressed; the last assertion relies on it being
  // the server's latest request.
  w.world.StepFrames(5);
  w.Press(K::kSafetyCheck, 0);
  EXPECT_EQ(w.kl->state(), K::kUserCenter);
  w.world.StepFrames(5);
  // A check sent by the back button would have replaced the mail request as the last one received.
  EXPECT_EQ(server.LastRequest().path, "/account/send_email");
}

// The window's close control, pressed while a safety check is still starting (the waiting page),
// closes the window and nothing more: the finished login keeps its account and its answer.
TEST_F(UserCentre, ClosingTheWindowDuringASafetyCheckKeepsTheLogin) {
  AccountWorld w(server.Url());
  LogIn(w, "hal@example.com");
  // Record and token are copied before the window is closed, to be compared with what is left
  // afterwards.
  const std::string record = *w.loggedIn;
  const std::string token = w.kl->gameInfo().accessToken;
  ASSERT_FALSE(token.empty());
  w.kl->UserCenter();
  w.Press(K::kUserCenter, 1);
  // One frame is enough for the check to start and too short for its page to open, which leaves
  // the window on the waiting page.
  w.Frame();
  ASSERT_EQ(w.kl->state(), K::kWaiting);
  w.kl->Close();
  EXPECT_EQ(w.kl->state(), K::kClosed);
  EXPECT_EQ(w.loggedIn, record) << "the login was answered again";
  ASSERT_TRUE(w.kl->userInfo());
  EXPECT_EQ(w.kl->gameInfo().email, "hal@example.com");
  EXPECT_EQ(w.kl->gameInfo().accessToken, token);
  EXPECT_EQ(w.loggedOut, 0);

  // The user centre opens again and its checks still carry the session.
  w.kl->UserCenter();
  EXPECT_EQ(w.kl->state(), K::kUserCenter);
  EXPECT_FALSE(w.world.log().Contains(engine::LogLevel::Warning, "Not login"));
  // Half a second gives the closed check time to come back if it were still running; it would move
  // the window away from the user centre.
  w.world.StepFor(0.5);
  EXPECT_EQ(w.kl->state(), K::kUserCenter) << "the stopped check came back";

  // Closing a login still running is a cancellation: its callback hears null once.
  w.StartLogin();
  // No frame has run since StartLogin, so the login is still open when the window closes.
  w.kl->Close();
  EXPECT_EQ(w.loggedIn, "null");
  // The earlier account is gone as well: starting a new login and cancelling it leaves the client
  // logged out.
  EXPECT_FALSE(w.kl->userInfo());
  w.kl->Close();
  EXPECT_EQ(w.loggedIn, "null");
}

// A check left by "back" waits on unseen; the next check's confirm is that check's alone, so its
// correct code is taken for its own transaction.
TEST_F(UserCentre, AfterBackTheNextSafetyCheckTakesItsOwnConfirm) {
  AccountWorld w(server.Url());
  LogIn(w, "ida@example.com");
  w.kl->UserCenter();
  // Button 0 opens a check for change_email, which is left again by the back button, 0 on the
  // check's page.
  w.Press(K::kUserCenter, 0);
  ASSERT_TRUE(w.WaitForState(K::kSafetyCheck));
  w.Press(K::kSafetyCheck, 0);
  ASSERT_EQ(w.kl->state(), K::kUserCenter);
  // Past the address's resend wait, so that the next check mails a code of its own.
  w.world.wallClock().Advance(std::chrono::seconds(61));

  // A different transaction from the abandoned check, so the requests of the two can be told
  // apart.
  w.Press(K::kUserCenter, 1);
  ASSERT_TRUE(w.WaitForState(K::kSafetyCheck));
  ASSERT_TRUE(w.WaitFor([&] { return !codes.Last("ida@example.com", "change_password").empty(); }));
  w.Type(K::kSafetyCheck, 0, codes.Last("ida@example.com", "change_password"));
  w.Press(K::kSafetyCheck, 2);
  // A message ends the wait too, so a refused code is reported by the assertions below and not by
  // a timeout.
  ASSERT_TRUE(w.WaitFor([&] { return w.kl->userCenter->gameObject().activeSelf() || w.PopupShown(); }));
  // Leaves time for the abandoned check to answer the same confirm and show a message.
  w.world.StepFor(1.0);
  EXPECT_FALSE(w.PopupShown()) << w.TakePopup();
  EXPECT_TRUE(PageOf<ChangePassword>(*w.kl, "change_password").gameObject().activeSelf());
  // Had the first check taken the confirm last, the transaction here would be change_email.
  const qylvane::testing::ReceivedRequest check = server.LastRequest();
  EXPECT_EQ(check.path, "/account/user/check_code");
  EXPECT_EQ(nlohmann::json::parse(check.body)["transaction"], "change_password");
}

TEST_F(UserCentre, ChangingThePasswordChecksItLocallyAndOnlyASuccessShowsTheReLoginWindow) {
  AccountWorld w(server.Url());
  LogIn(w, "eve@example.com");
  PassSafetyCheck(w, 1, "eve@example.com", "change_password");
  auto& page = PageOf<ChangePassword>(*w.kl, "change_password");
  EXPECT_TRUE(page.gameObject().activeSelf());
  // The pages share one user centre; opening one must leave the others hidden.
  EXPECT_FALSE(PageOf<ChangeEmail>(*w.kl, "change_email").gameObject().activeSelf());

  // Each row breaks one rule: nothing typed, a repeated but weak password, then two strong
  // passwords that differ in their last digit.
  for (const auto& [typed, again, refusal] : std::vector<std::tuple<std::string, std::string, std::string>>{
           {"", "", "请输入密码"},
           {"weak", "weak", "密码需为7-24位，且必须包含大写、小写字母和数字"},
           {"NewSecret1", "NewSecret2", "两次密码不一致"}}) {
    page.passwordInput->SetText(typed);
    page.passwordConfirmInput->SetText(again);
    page.submitButton->onClick().Invoke();
    w.world.StepFrames(2);
    EXPECT_EQ(w.TakePopup(), refusal);
  }
  page.passwordInput->SetText("NewSecret1");
  page.passwordConfirmInput->SetText("NewSecret1");
  page.submitButton->onClick().Invoke();
  ASSERT_TRUE(w.WaitFor([&] { return ReLogin(w, "change_password").activeSelf(); })) << w.TakePopup();
  // The window shows that the client took the change as done; a separate login proves that the
  // service accepts the new password.
  auto login = server.Post("/account/login", R"({"email":"eve@example.com","password":"NewSecret1"})");
  EXPECT_EQ(login.status, 200) << login.body;
}

TEST_F(UserCentre, ChangingTheEmailRefusesTheSameAddressInAnyCaseAndAFailedChangeKeepsThePage) {
  AccountWorld w(server.Url());
  LogIn(w, "fay@example.com");
  // The change is aimed at this second account's address first, to get a refusal from the service.
  ASSERT_EQ(server.Post("/dev/accounts", R"({"email":"taken@example.com","password":"Secret123"})").status, 200);
  PassSafetyCheck(w, 0, "fay@example.com", "change_email");
  auto& page = PageOf<ChangeEmail>(*w.kl, "change_email");
  // The last row is the account's own address in other capitals; it is refused as the same
  // address, so the comparison ignores case.
  for (const auto& [typed, refusal] : std::vector<std::pair<std::string, std::string>>{
           {"", "请输入邮箱"}, {"fay at example", "邮箱格式错误"}, {"FAY@Example.com", "新邮箱不能与旧邮箱相同"}}) {
    page.emailInput->SetText(typed);
    // Called without a button press. The refusal is there when the call returns, so no frame is
    // needed before the message is read.
    page.SendEmailCode();
    EXPECT_EQ(w.TakePopup(), refusal) << typed;
  }

  // The service refuses an address that has an account: the page stays, with the service's message.
  page.emailInput->SetText("taken@example.com");
  page.SendEmailCode();
  // The service mails a code even to an address that is taken. The refusal comes when the change
  // is submitted with that code.
  ASSERT_TRUE(w.WaitFor([&] { return !codes.Last("taken@example.com", "change_email").empty(); }));
  EXPECT_FALSE(page.countButton->interactable());
  page.codeInput->SetText("12345");
  page.submitButton->onClick().Invoke();
  w.world.StepFrames(2);
  EXPECT_EQ(w.TakePopup(), "验证码错误");
  // A correct code is needed here, or the message would be about the code and not about the
  // address.
  page.codeInput->SetText(codes.Last("taken@example.com", "change_email"));
  page.submitButton->onClick().Invoke();
  ASSERT_TRUE(w.WaitFor([&] { return w.PopupShown(); }));
  EXPECT_EQ(w.TakePopup(), "邮箱已注册");
  // Some more frames, so that a re-login window opened late would be seen.
  w.world.StepFrames(20);
  EXPECT_FALSE(ReLogin(w, "change_email").activeSelf());

  page.emailInput->SetText("fay2@example.com");
  page.SendEmailCode();
  ASSERT_TRUE(w.WaitFor([&] { return !codes.Last("fay2@example.com", "change_email").empty(); }));
  page.codeInput->SetText(codes.Last("fay2@example.com", "change_email"));
  page.submitButton->onClick().Invoke();
  ASSERT_TRUE(w.WaitFor([&] { return ReLogin(w, "change_email").activeSelf(); })) << w.TakePopup();
  // Code 0 is the answer that leads a login to the password page, so the new address now belongs
  // to an account with a password.
  EXPECT_EQ(nlohmann::json::parse(server.Post("/account/check_email", R"({"email":"fay2@example.com"})").body)["code"],
            0);

  // Hidden, the page stops its countdown and offers to send a code again.
  w.kl->userCenter->StartTransaction("change_password", "");
  // Starting another transaction hid this page while its countdown was running; the button has to
  // be usable again without waiting for the countdown's end.
  EXPECT_TRUE(page.countButton->interactable());
  EXPECT_EQ(page.countText->text(), "发送验证码");
}

TEST_F(UserCentre, AChangeThatNeverReachesTheServiceIsAFailureWithItsMessage) {
  AccountWorld w(server.Url());
  LogIn(w, "gus@example.com");
  PassSafetyCheck(w, 3, "gus@example.com", "cancellation");
  auto& page = PageOf<Cancellation>(*w.kl, "cancellation");
  // The server stops after the safety check, which still needed it, so that the deletion is the
  // request that fails.
  server.Stop();
  // Skips the policy and its ten seconds, which have a test of their own.
  page.button->SetInteractable(true);
  page.submitButton->onClick().Invoke();
  ASSERT_TRUE(w.WaitFor([&] { return w.PopupShown(); }));
  EXPECT_EQ(w.TakePopup(), "网络异常，请检查网络");
  w.world.StepFrames(20);
  EXPECT_FALSE(ReLogin(w, "cancellation").activeSelf());
  EXPECT_TRUE(page.gameObject().activeSelf());
}

TEST(DeleteAccount, TheButtonWaitsTenSecondsAfterThePolicyAndAHiddenPageGetsItsLabelBack) {
  // No server is started here. The address matters for the policy link checked below.
  AccountWorld w("http://127.0.0.1:9");
  // The user centre is opened by hand, as there is no login and no safety check that would do it.
  w.kl->userCenter->gameObject().SetActive(true);
  w.kl->userCenter->StartTransaction("cancellation", "123456");
  w.Frame();
  auto& page = PageOf<Cancellation>(*w.kl, "cancellation");
  // The label is read before the countdown writes over it, because it has to come back unchanged
  // later.
  const std::string label = page.buttonText->text();
  // The button stays disabled until the policy has been opened and the wait is over.
  EXPECT_FALSE(page.button->interactable());

  page.ReadCancellationPolicy();
  // The launcher in the test world records the link, so no browser starts.
  ASSERT_EQ(w.browser->opened.size(), 1u);
  EXPECT_EQ(w.browser->opened[0], "http://127.0.0.1:9/static/cancellation-policy.html");
  EXPECT_EQ(page.buttonText->text(), "10s后可点击");
  w.world.StepFor(3.5);
  // 10 - 3.5 leaves 6.5 seconds, shown rounded up as 7.
  EXPECT_EQ(page.buttonText->text(), "7s后可点击");
  EXPECT_FALSE(page.button->interactable());

  // Hidden mid-way: the label it had comes back at once; shown again, the wait starts over.
  w.kl->userCenter->StartTransaction("change_password", "");
  EXPECT_EQ(page.buttonText->text(), label);
  w.kl->userCenter->StartTransaction("cancellation", "123456");
  // Showing the page again does not resume the old countdown: the button is disabled and the
  // policy has to be opened once more.
  EXPECT_FALSE(page.button->interactable());
  page.ReadCancellationPolicy();
  w.world.StepFor(9.5);
  // 9.5 seconds into the new wait, the remaining 0.5 is rounded up to 1. Had the first 3.5 seconds
  // counted, the button would be enabled by now.
  EXPECT_EQ(page.buttonText->text(), "1s后可点击");
  EXPECT_FALSE(page.button->interactable());
  // 10.5 seconds in total, past the end of the wait, so the label returns and the button works.
  w.world.StepFor(1);
  EXPECT_EQ(page.buttonText->text(), label);
  EXPECT_TRUE(page.button->interactable());
}

}  // namespace
}  // namespace qylvane::account
