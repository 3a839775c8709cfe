// The account client's pieces on their own: the local rules, the request headers, the popup size, the
// resend wait read back from a stored time, the text table, the token store and the device id.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>

#include "engine/platform/preferences.h"
#include "engine/testing/test_world.h"
#include "online/account/access_token_store.h"
#include "online/account/account_rules.h"
#include "online/account/auto_rotate.h"
#include "online/account/change_email.h"
#include "online/account/default_request.h"
#include "online/account/kl_demo_helper.h"
#include "online/account/multi_language.h"
#include "online/account/user_center.h"
#include "online/request/game_server_settings.h"
#include "tests/online/account/account_world.h"
#include "tests/support/loopback_http_server.h"

namespace qylvane::account {
namespace {

// The pattern has to cover the text from first to last character, so a valid address with words or
// brackets around it fails. The last two cases mark the limit of the final label: 14 letters pass,
// 15 do not.
TEST(AccountRules, AnAddressMustBeTheWholeText) {
  struct Case {
    const char* text;
    bool ok;
  } cases[] = {
      {"ann@example.com", true},
      {"a.b+c-d@mail.example.co", true},
      {"x_1@ab.cd", true},
      {"", false},
      {"ann@example", false},
      {"ann@.com", false},
      {"junk ann@example.com", false},
      {"ann@example.com junk", false},
      {"<ann@example.com>", false},
      {"ann@example.abcdefghijklmn", true},
      {"ann@example.abcdefghijklmno", false},
  };
  for (const Case& c : cases) EXPECT_EQ(AccountRules::IsEmail(c.text), c.ok) << c.text;
}

// The check runs in one pass: a hostile text of any length is answered at once, with no stack to run
// out of; and the address fields take no more than an address can hold.
TEST(AccountRules, AnAddressCheckOfAHugeTextEndsAndTheFieldsTakeNoLongerAddress) {
  // Each text strains a different part of the check: no @ at all, a long name, a long run of
  // hyphens or of dots after the @, and a run of @ signs.
  const std::string run(50'000, 'a');
  const std::string huge[] = {
      run,
      run + "@example.com",
      "ann@" + std::string(50'000, '-') + ".com",
      "ann@" + std::string(25'000, 'a') + std::string(25'000, '.') + "com",
      std::string(25'000, '@') + "x.com",
  };
  EXPECT_FALSE(AccountRules::IsEmail(huge[0]));
  // The check itself sets no length limit, so this address of over 50,000 characters is valid; the
  // length is held down by the input fields instead.
  EXPECT_TRUE(AccountRules::IsEmail(huge[1]));
  for (size_t i = 2; i < std::size(huge); ++i) EXPECT_FALSE(AccountRules::IsEmail(huge[i])) << i;

  testing::AccountWorld w("http://127.0.0.1:9");
  engine::InputField& field = *w.Page(KlSdkControl::kEmail).inputFields.at(0);
  EXPECT_EQ(field.characterLimit(), AccountRules::kMaxEmailLength);
  field.ActivateInputField();
  // Typing one character at a time goes through the same edit path for each, and 300 of them
  // overrun the limit, so the text must stop growing exactly at it.
  for (int i = 0; i < 300; ++i) field.Apply(engine::TextEdit::Typed("a"));
  EXPECT_EQ(field.text().size(), static_cast<size_t>(AccountRules::kMaxEmailLength));
  int emailPages = 0;
  for (UserCenterPage& page : w.kl->userCenter->pages) {
    // The cast picks out the pages run by a ChangeEmail controller. They are counted because a
    // loop that found none would otherwise pass without checking a limit.
    if (auto* change = dynamic_cast<ChangeEmail*>(page.controller.Get())) {
      ++emailPages;
      EXPECT_EQ(change->emailInput->characterLimit(), AccountRules::kMaxEmailLength);
    }
  }
  EXPECT_EQ(emailPages, 1);
}

// The length limits are inclusive: "Abcdef1" has 7 characters, the text ending in "vw1" has 24 and
// the one ending in "vwx1" has 25. Accented letters are allowed but do not count towards either
// case: "Äbcdéf1a" fails for want of a plain capital, while "Zäöüéè1a" passes through its Z, a and
// 1.
TEST(AccountRules, PasswordsNeedSevenToTwentyFourCharactersWithBothCasesAndADigit) {
  struct Case {
    const char* text;
    bool ok;
  } cases[] = {
      {"Abcdef1", true},
      {"Abcdefghijklmnopqrstuvw1", true},
      {"Abcdefghijklmnopqrstuvwx1", false},
      {"Abcde1", false},
      {"abcdefg1", false},
      {"ABCDEFG1", false},
      {"Abcdefgh", false},
      {"Ab1 ?!# x", true},
      {"Äbcdéf1a", false},
      {"Ábcdef1a", false},
      {"Zäöüéè1a", true},
  };
  for (const Case& c : cases) EXPECT_EQ(AccountRules::IsPassword(c.text), c.ok) << c.text;
  EXPECT_TRUE(AccountRules::IsCode("12ab56"));
  // Six Chinese characters take 18 bytes in UTF-8, so a code is measured in characters and not in
  // bytes. It need not consist of digits either.
  EXPECT_TRUE(AccountRules::IsCode("验证码验证码"));
  EXPECT_FALSE(AccountRules::IsCode("12345"));
  EXPECT_FALSE(AccountRules::IsCode("1234567"));
}

// The width is the preferred text width plus 150, kept between 420 and 850: 270 gives 420, 271
// gives 421, and 750 would give 900 but is cut to 850. A height is given only above a preferred
// width of 660, so 660 leaves it empty and 661 sets 112.
TEST(AccountRules, ThePopupIsSizedForItsText) {
  struct Case {
    float preferred;
    float width;
    std::optional<float> height;
  } cases[] = {
      {0, 420, std::nullopt},   {150, 420, std::nullopt}, {270, 420, std::nullopt}, {271, 421, std::nullopt},
      {660, 810, std::nullopt}, {661, 811, 112},          {750, 850, 112},          {2000, 850, 112},
  };
  for (const Case& c : cases) {
    const auto size = AccountRules::PopupSizeFor(c.preferred);
    EXPECT_EQ(size.width, c.width) << c.preferred;
    EXPECT_EQ(size.height, c.height) << c.preferred;
  }
}

TEST(AccountRules, TheResendWaitIsReadFromTheStoredTimeAndKeptBetweenNoneAndAMinute) {
  // A fixed time is passed in as the present, so the results do not depend on when the test runs.
  const auto now = std::chrono::system_clock::time_point(std::chrono::seconds(1'800'000'000));
  // Builds the stored text for a moment that many seconds before now. Going through milliseconds
  // keeps the half second of 59.5, and a negative value gives a time in the future.
  auto ago = [&](double seconds) {
    return std::to_string(AccountRules::Ticks(now - std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000))));
  };
  // The clock's own epoch maps to a large count and not to zero, so ticks are counted from an
  // earlier start. Stored times depend on this offset staying as it is.
  EXPECT_EQ(AccountRules::Ticks(std::chrono::system_clock::time_point{}), 116444736000000000LL);
  struct Case {
    std::string stored;
    double remain;
  } cases[] = {
      {ago(0), 60},   {ago(20), 40},  {ago(59.5), 0.5}, {ago(60), 0},
      {ago(3600), 0}, {ago(-30), 60},  // a time in the future (the clock was set back) waits no longer than a minute
      {"", 0},        {"soon", 0},    {"12x", 0},
  };
  // The remainder is 60 minus the elapsed seconds, clamped to 0 and 60: 20 s ago leaves 40, an
  // hour ago leaves 0, and 30 s ahead would leave 90 but gives 60. Text that is not wholly a
  // number means no wait, so "12x" is not read as 12.
  for (const Case& c : cases) EXPECT_NEAR(AccountRules::RemainSeconds(c.stored, now), c.remain, 1e-6) << c.stored;
}

TEST(DefaultRequest, HeadersGoInTheirOrderAndLeaveOutAnEmptyTokenOrAddress) {
  struct Case {
    const char* token;
    const char* email;
    std::vector<std::string> names;
  } cases[] = {
      {"", "", {"game_id", "device_id", "channel_id", "i18n", "Content-Type"}},
      {"t-1", "", {"game_id", "device_id", "channel_id", "i18n", "token", "Content-Type"}},
      {"", "a@b.cd", {"game_id", "device_id", "channel_id", "i18n", "email", "Content-Type"}},
      {"t-1", "a@b.cd", {"game_id", "device_id", "channel_id", "i18n", "token", "email", "Content-Type"}},
  };
  for (const Case& c : cases) {
    SdkGameInfo info;
    info.deviceId = "dev-1";
    info.accessToken = c.token;
    info.email = c.email;
    const engine::HttpHeaders headers = DefaultRequest::Headers(info, "ja-JP");
    // The names are collected in sequence because the comparison covers their order as well as
    // their presence; the lookups by name further down could not notice a swap.
    std::vector<std::string> names;
    for (const auto& [name, value] : headers) names.push_back(name);
    EXPECT_EQ(names, c.names) << c.token << " " << c.email;
    EXPECT_EQ(engine::FindHeader(headers, "game_id"), "tovrakgames.qylvane");
    EXPECT_EQ(engine::FindHeader(headers, "device_id"), "dev-1");
    EXPECT_EQ(engine::FindHeader(headers, "channel_id"), "0");
    EXPECT_EQ(engine::FindHeader(headers, "i18n"), "ja-JP");
    EXPECT_EQ(engine::FindHeader(headers, "Content-Type"), "application/json");
  }
  EXPECT_EQ(SdkGameInfo::I18NFor(SystemLanguage::Chinese), "zh-CN");
  EXPECT_EQ(SdkGameInfo::I18NFor(SystemLanguage::ChineseSimplified), "zh-CN");
  EXPECT_EQ(SdkGameInfo::I18NFor(SystemLanguage::ChineseTraditional), "zh-CHT");
  EXPECT_EQ(SdkGameInfo::I18NFor(SystemLanguage::Japanese), "ja-JP");
  // Korean stands for the languages without an entry of their own, which fall back to English.
  EXPECT_EQ(SdkGameInfo::I18NFor(SystemLanguage::Korean), "en-US");
}

// The reply carries status 403 on purpose: the new token must be taken from the headers whatever
// the status says.
TEST(DefaultRequest, ASetTokenHeaderReplacesTheTokenOnAnErrorTooAndNoResponseIsAFailure) {
  qylvane::testing::LoopbackHttpServer server([](const qylvane::testing::LoopbackHttpServer::Received&) {
    qylvane::testing::LoopbackHttpServer::Reply reply;
    reply.status = 403;
    reply.headers = {{"set_token", "fresh"}};
    reply.body = R"({"code":1,"msg":"no"})";
    return reply;
  });
  engine::testing::TestWorld world;
  auto info = std::make_shared<SdkGameInfo>();
  info->ServerUrl = server.Url("");
  info->accessToken = "old";
  DefaultRequest request;
  // The request works on the shared info and not on a copy: the test reads the new token back
  // through its own pointer, and a later change of ServerUrl applies without another SetInfo.
  request.SetInfo(info);
  auto reply = request.SendHttp("/account/login", "{}");
  ASSERT_TRUE(qylvane::testing::StepUntil(world, [&] { return reply->isDone(); }));
  EXPECT_EQ(reply->status, 403);
  EXPECT_EQ(info->accessToken, "fresh");
  const auto received = server.received();
  ASSERT_EQ(received.size(), 1u);
  // The server saw the old token, as the replacement arrives only with the reply to this very
  // request.
  EXPECT_EQ(engine::FindHeader(received[0].headers, "token"), "old");

  info->ServerUrl = "http://127.0.0.1:9";
  auto failed = request.SendHttp("/account/login", "{}");
  ASSERT_TRUE(qylvane::testing::StepUntil(world, [&] { return failed->isDone(); }));
  // This flag separates no answer at all from an answer with an error status such as the 403
  // above.
  EXPECT_FALSE(failed->responded);
  EXPECT_TRUE(world.log().ContainsSubstring("Account request /account/login failed"));
  EXPECT_FALSE(world.log().ContainsSubstring("fresh")) << "a token never reaches the log";
}

TEST(MultiLanguage, TranslatesByLanguageAndLeavesOtherTextsAlone) {
  engine::testing::TestWorld world;
  auto& table = world.Create("texts").AddComponent<MultiLanguage>();
  // Makes the table follow testLanguage, so the result does not depend on the language of the
  // machine running the test.
  table.useTestLanguage = true;
  struct Case {
    SystemLanguage language;
    const char* wrong;
    const char* resend;
  } cases[] = {
      {SystemLanguage::ChineseSimplified, "密码错误", "[remainTime]s 后重新发送"},
      {SystemLanguage::Chinese, "密码错误", "[remainTime]s 后重新发送"},
      {SystemLanguage::ChineseTraditional, "密碼錯誤", "[remainTime]s 後重新發送"},
      {SystemLanguage::Japanese, "パスワードが違います", "[remainTime]秒後に再送信"},
      {SystemLanguage::English, "Wrong password", "Resend in [remainTime] s"},
      {SystemLanguage::French, "Wrong password", "Resend in [remainTime] s"},
  };
  // Plain Chinese reads the simplified texts, and French stands for languages without a column,
  // which get English. The [remainTime] mark must come through each translation unchanged, since
  // the table does not fill it in.
  for (const Case& c : cases) {
    table.testLanguage = c.language;
    EXPECT_EQ(table.GetText("密码错误"), c.wrong);
    EXPECT_EQ(table.GetText("[remainTime]s 后重新发送"), c.resend);
    // A text without a row comes back as it is, so messages written by the server can be passed
    // through the same call.
    EXPECT_EQ(table.GetText("账号被封禁 (server)"), "账号被封禁 (server)");
  }
  // Every key the window translates has a row.
  for (const char* key : {"请同意隐私政策", "邮箱格式错误", "网络异常，请检查网络", "请输入密码", "验证码格式有误",
                          "密码需为7-24位，且必须包含大写、小写字母和数字", "两次密码不一致", "内部错误", "未知错误",
                          "请输入邮箱", "新邮箱不能与旧邮箱相同", "验证码错误", "重新发送", "发送验证码"}) {
    // A missing row would return the key itself, so a different text proves that the row exists.
    // This works because the loop above ended on French, which reads the English column; in
    // simplified Chinese a present row can equal its key.
    EXPECT_NE(table.GetText(key), key) << key;
  }
}

TEST(MultiLanguage, ATableLineLosesItsCarriageReturnAndAShortLineFallsBackToTheKey) {
  engine::testing::TestWorld world;
  auto& table = world.Create("texts").AddComponent<MultiLanguage>();
  table.useTestLanguage = true;
  // The columns are key, traditional Chinese, English and Japanese, split by tabs. The first line
  // ends in a carriage return that would otherwise stick to its Japanese text, an empty line
  // follows, the third line stops after two columns, and the last has a fifth column that is
  // ignored.
  table.Load("甲\t甲t\tA\tエー\r\n\n乙\t乙t\r\n丙\t丙t\tC\tシー\textra\n");
  table.testLanguage = SystemLanguage::Japanese;
  EXPECT_EQ(table.GetText("甲"), "エー");
  EXPECT_EQ(table.GetText("乙"), "乙") << "no Japanese column";
  EXPECT_EQ(table.GetText("丙"), "シー");
  table.testLanguage = SystemLanguage::ChineseTraditional;
  // The short line still serves the column it has, without its carriage return; only the columns
  // beyond its end fall back to the key.
  EXPECT_EQ(table.GetText("乙"), "乙t");
  table.testLanguage = SystemLanguage::English;
  EXPECT_EQ(table.GetText("乙"), "乙");
}

TEST(AccessTokenStore, ATokenInThePlainPreferencesMovesIntoAFileOnlyTheUserCanRead) {
  engine::testing::TestWorld world;
  engine::Preferences& preferences = world.runtime().Get<engine::Preferences>();
  // The token has to be in the preferences before the first call of Current() in this world, as
  // that call is what moves it.
  preferences.Set("AccessToken", "tok-123");
  AccessTokenStore& store = AccessTokenStore::Current();
  EXPECT_FALSE(preferences.Has("AccessToken"));
  EXPECT_EQ(store.Get(), "tok-123");
  auto* file = dynamic_cast<FileAccessTokenStore*>(&store);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->path().parent_path(), preferences.Path().parent_path());
  struct stat info {};
  ASSERT_EQ(::stat(file->path().c_str(), &info), 0);
  // The mask keeps only the permission bits, and 0600 means read and write for the owner and
  // nothing for group or others.
  EXPECT_EQ(info.st_mode & 0777, 0600);

  ASSERT_TRUE(store.Set("tok-456"));
  // A second store opened on the same path has no memory of the first, so finding the token there
  // proves that Set wrote it to the file.
  EXPECT_EQ(FileAccessTokenStore(file->path()).Get(), "tok-456");
  store.Delete();
  // After a Delete the result is an empty optional and not an empty token, and the file itself is
  // gone.
  EXPECT_FALSE(store.Get());
  EXPECT_FALSE(std::filesystem::exists(file->path()));
}

TEST(KlSdkControl, MakesItsDeviceIdOnceAndKeepsItAcrossRuns) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("kl-device-" + std::to_string(::getpid()));
  // The process id in the name keeps test runs going on at the same time apart, and clearing the
  // directory first makes sure the first window finds no stored id.
  std::filesystem::remove_all(dir);
  std::string first;
  {
    // The inner scope ends the first window before the second one starts, so the id can only be
    // carried over by the preferences file.
    testing::AccountWorld w("http://127.0.0.1:9", dir / "preferences.json");
    first = w.kl->gameInfo().deviceId;
    EXPECT_EQ(first.size(), 36u);
    EXPECT_EQ(w.Preferences().Get("DeviceId"), first);
    std::string channel, device, i18n;
    w.kl->GetServerInfo(channel, device, i18n);
    EXPECT_EQ(channel, "0");
    EXPECT_EQ(device, first);
    // Written out explicitly, since the second window reads the same file and would find no id in
    // it otherwise.
    ASSERT_TRUE(w.Preferences().Save());
  }
  testing::AccountWorld again("http://127.0.0.1:9", dir / "preferences.json");
  EXPECT_EQ(again.kl->gameInfo().deviceId, first);
  std::filesystem::remove_all(dir);
}

// Each round sets the token, resets the count and starts a login of its own. The second Logout in
// a round must leave the count at 1, and the token must survive both calls when keep is true.
TEST(KlSdkControl, LogoutKeepsTheTokenOnlyWhenAskedAndCallsItsCallbackOnce) {
  testing::AccountWorld w("http://127.0.0.1:9");
  for (bool keep : {true, false}) {
    ASSERT_TRUE(w.tokens->Set("tok"));
    w.loggedOut = 0;
    w.StartLogin();
    w.kl->Logout(keep);
    w.kl->Logout(keep);
    EXPECT_EQ(w.loggedOut, 1);
    EXPECT_EQ(w.tokens->Get().has_value(), keep);
  }
}

TEST(KlDemoHelper, ShowsHowTheLoginEndedWithoutTheTokenAndOpensTheUserCentre) {
  using qylvane::testing::LoopbackHttpServer;
  LoopbackHttpServer server([](const LoopbackHttpServer::Received& request) {
    LoopbackHttpServer::Reply reply;
    // Only the token login succeeds; other requests get code 1. The record sits in msg as JSON
    // text inside a JSON string, hence the escaped quotes, and has to be parsed a second time.
    reply.body =
        request.target == "/account/Insensitive_login"
            ? R"({"code":0,"msg":"{\"token\":\"old\",\"email\":\"ann@example.com\",\"avatar\":{\"name\":\"Ann\",\"portrait\":\"\"}}"})"
            : R"({"code":1,"msg":"no"})";
    return reply;
  });
  testing::AccountWorld w(server.Url(""));
  auto& helper = w.world.Create("Demo").AddComponent<KlDemoHelper>();
  helper.kl = w.kl;
  engine::GameObject& label = w.world.Create("LoginText");
  helper.loginText = &label.AddComponent<engine::Text>();
  w.Frame();
  EXPECT_EQ(helper.deviceId(), w.kl->gameInfo().deviceId);
  EXPECT_EQ(helper.channelId(), "0");
  EXPECT_EQ(helper.i18N(), SdkGameInfo::I18N());

  // A stored login: the token login's record is shown, its token is not.
  ASSERT_TRUE(w.tokens->Set("tok-SECRET"));
  w.Preferences().Set("Email", "ann@example.com");
  helper.StartLogin();
  ASSERT_TRUE(w.WaitFor([&] { return w.world.log().Contains("Login success"); }));
  // The server's record came with a token field, and the label shows the same record without it.
  EXPECT_EQ(helper.loginText->text(), R"({"email":"ann@example.com","avatar":{"name":"Ann","portrait":""}})");
  EXPECT_EQ(helper.loginText->text().find("tok-"), std::string::npos);

  helper.UserCenter();
  EXPECT_EQ(w.kl->state(), KlSdkControl::kUserCenter);
  // Passing false also removes the stored token, which is why the next StartLogin has to open the
  // window.
  w.kl->Logout(false);
  EXPECT_TRUE(w.world.log().Contains("Logout success"));
  EXPECT_EQ(helper.loginText->text(), "Logout");

  // No stored token now: the window opens, and closing it ends the login as failed.
  helper.StartLogin();
  ASSERT_TRUE(w.WaitForState(KlSdkControl::kEmail));
  w.kl->Close();
  EXPECT_TRUE(w.world.log().Contains("Login failed"));
  // The label still holds the text from the logout: a failed login is logged but does not change
  // it.
  EXPECT_EQ(helper.loginText->text(), "Logout");
}

// Two steps of 0.25 s at -90 per second give -45, so the sign of the speed sets the direction.
// After disabling, a further step must leave the angle alone.
TEST(AutoRotate, TurnsItsObjectBySpeedTimesTheFrameTime) {
  engine::testing::TestWorld world;
  engine::GameObject& spinner = world.Create("Spinner");
  auto& rotate = spinner.AddComponent<AutoRotate>();
  rotate.speed = -90;
  world.Step(0.25);
  world.Step(0.25);
  EXPECT_FLOAT_EQ(spinner.transform().localRotationZ(), -45);
  rotate.SetEnabled(false);
  world.Step(0.25);
  EXPECT_FLOAT_EQ(spinner.transform().localRotationZ(), -45);

  // The account window's waiting page turns one while a request runs.
  testing::AccountWorld w("http://127.0.0.1:9");
  AutoRotate* waiting = w.Page(KlSdkControl::kWaiting).root->GetComponentInChildren<AutoRotate>(true);
  // Checked before the speed is read, as the search gives null when the page has no such
  // component.
  ASSERT_NE(waiting, nullptr);
  EXPECT_NE(waiting->speed, 0);
}

// An accountUrl wins when present; otherwise the address is taken from serverUrl, keeping scheme,
// host and port and dropping the path, so ":8443/api/v2" ends at ":8443". A closing slash is
// dropped too, and empty settings fall back to a local default.
TEST(GameServerSettings, TheAccountServiceDefaultsToTheGameServersOrigin) {
  struct Case {
    const char* json;
    const char* url;
  } cases[] = {
      {R"({})", "http://127.0.0.1:8080"},
      {R"({"serverUrl":"https://game.example.com:8443/api/v2"})", "https://game.example.com:8443"},
      {R"({"serverUrl":"http://127.0.0.1:9321/","accountUrl":"https://id.example.com/"})", "https://id.example.com"},
  };
  for (const Case& c : cases) {
    auto settings = GameServerSettings::FromJson(c.json);
    ASSERT_TRUE(settings) << settings.error();
    EXPECT_EQ(settings->AccountServiceUrl(), c.url) << c.json;
  }
}

}  // namespace
}  // namespace qylvane::account
