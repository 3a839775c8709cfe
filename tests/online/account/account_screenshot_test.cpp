// The account window drawn at the 1080 x 1920 reference size and saved as
// build/<preset>/screenshots/account_<page>.png: the e-mail page of a login, tapped through the input
// system, and the user centre of a logged-in account.
#include <gtest/gtest.h>

#include <memory>

#include <nlohmann/json.hpp>

#include "engine/backend/sdl/sdl_canvas_renderer.h"
#include "engine/backend/sdl/sdl_text_measurer.h"
#include "engine/input/input.h"
#include "engine/testing/software_render_target.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/text_measurer_service.h"
#include "tests/engine/ui/ui_fixture.h"
#include "tests/online/account/account_world.h"
#include "tests/support/dev_server.h"
#include "tests/support/screenshot.h"

namespace qylvane::account {
namespace {

using engine::testing::SoftwareRenderTarget;
using K = KlSdkControl;

// Drives the account window with finger events fed to the input system and checks single pixels of
// the drawn result. SetUp installs a text measurer, the fed input source and a renderer over a
// software target, then puts a blue screen under the window. Tap turns an object's laid-out
// corners into a touch, Save lets the animations end and draws, and Pixel reads that drawing back,
// so a test has to call Save before it samples colours. The world is built from the server's
// address, which is why the server is declared before it.
class AccountPictures : public ::testing::Test {
 protected:
  static constexpr int kWidth = 1080;
  static constexpr int kHeight = 1920;

  // A failed ASSERT here makes gtest skip the test body but still call TearDown, where resetting a
  // pointer that was not set yet does nothing.
  void SetUp() override {
    ASSERT_TRUE(target_.ok()) << target_.error();
    auto created = engine::SdlTextMeasurer::Create();
    ASSERT_TRUE(created) << "no fonts to measure with";
    // The fonts are taken out before the next statement moves the measurer away; measuring and
    // drawing then share one font set.
    fonts_ = (*created)->fonts();
    engine::Runtime::Current().Get<engine::TextMeasurerService>().Set(
        std::shared_ptr<engine::TextMeasurer>(std::move(created).value()));
    engine::Runtime::Current().Get<engine::Input>().SetSource(input_);
    draw_ = std::make_unique<engine::SdlDraw>(target_.renderer(), fonts_);
    renderer_ = std::make_unique<engine::SdlCanvasRenderer>(*draw_);
    w.MakeScreen();
  }
  // Members are destroyed in reverse order of declaration, so target_ would go first while the
  // drawing objects still hold its renderer. They are dropped here, the canvas renderer before the
  // SdlDraw it was built on.
  void TearDown() override {
    renderer_.reset();
    draw_.reset();
  }

  struct World : testing::AccountWorld {
    using AccountWorld::AccountWorld;
    // A blue screen under the window, as a scene would be.
    void MakeScreen() {
      engine::GameObject& screen = world.Create("screen");
      engine::RectTransform::Of(screen);
      screen.AddComponent<engine::Canvas>();
      engine::GameObject& blue = world.Create("blue", &screen);
      engine::RectTransform& r = engine::RectTransform::Of(blue);
      // Anchors at opposite corners of the parent with a zero size delta stretch the image over
      // the whole screen.
      r.SetAnchors({0, 0}, {1, 1});
      r.SetSizeDelta({0, 0});
      blue.AddComponent<engine::Image>().SetColor({0.1f, 0.3f, 0.5f, 1});
    }
  };

  // Touches the middle of the object: corners at x 100 and 300 give 200. The layout is updated
  // first because the corners are read outside a frame and could be out of date. Began and Ended
  // get a frame each, so the press and the release arrive separately.
  void Tap(engine::GameObject& object) {
    w.world.runtime().Get<engine::CanvasSystem>().UpdateLayout();
    const auto corners = engine::RectTransform::Of(object).WorldCorners();
    const float x = (corners[0].x + corners[2].x) * 0.5f;
    const float y = (corners[0].y + corners[2].y) * 0.5f;
    input_->events.push_back(engine::InputEvent::Finger(0, engine::TouchPhase::Began, x, y, 0.0));
    w.Frame();
    input_->events.push_back(engine::InputEvent::Finger(0, engine::TouchPhase::Ended, x, y, 0.0));
    w.Frame();
  }

  // Moves the world on by 0.3 seconds before drawing, so callers see later state afterwards. A
  // failed save ends this method but not the test that called it.
  void Save(const std::string& name) {
    w.world.StepFor(0.3);  // the window's resize and the page's fade have ended
    w.world.runtime().Get<engine::CanvasSystem>().UpdateLayout();
    renderer_->Draw();
    const auto saved = qylvane::testing::SaveScreenshot(target_.renderer(), "account_" + name + ".png");
    ASSERT_TRUE(saved.ok()) << saved.error();
  }
  // Takes canvas coordinates with y counted from the bottom, while the target counts rows from the
  // top: y 10 becomes row 1920 - 1 - 10 = 1909. If no pixel can be read, the test fails but goes
  // on with a zeroed colour.
  SDL_Color Pixel(float x, float y) {
    auto c = target_.ReadPixel(static_cast<int>(x), kHeight - 1 - static_cast<int>(y));
    EXPECT_TRUE(c);
    return c.value_or(SDL_Color{});
  }
  // Samples 12 units in from the first corner at half height, not the horizontal middle; a dx of 4
  // moves the point to 16.
  SDL_Color CentreOf(engine::GameObject& object, float dx = 0) {
    const auto corners = engine::RectTransform::Of(object).WorldCorners();
    return Pixel(corners[0].x + 12 + dx, (corners[0].y + corners[2].y) * 0.5f);
  }
  static bool Near(SDL_Color c, int r, int g, int b) { return SoftwareRenderTarget::Near(c, r, g, b, 12); }

  qylvane::testing::DevServer server;
  World w{server.Url()};
  std::shared_ptr<engine::uitest::FedInputSource> input_ = std::make_shared<engine::uitest::FedInputSource>();
  std::shared_ptr<engine::SdlFontSet> fonts_;
  std::unique_ptr<engine::SdlDraw> draw_;
  std::unique_ptr<engine::SdlCanvasRenderer> renderer_;

 private:
  SoftwareRenderTarget target_{kWidth, kHeight};
};

TEST_F(AccountPictures, TheEmailPageIsDrawnOverTheDimmedScreenAndAnswersTaps) {
  // The world's constructor chose Simplified Chinese. The message compared below is English, so
  // the language is changed before the login starts.
  MultiLanguage::Instance()->testLanguage = SystemLanguage::English;
  w.StartLogin();
  ASSERT_TRUE(w.WaitForState(K::kEmail));
  w.Type(K::kEmail, 0, "ann@example");
  // A tap on the agreement switches it on; a tap on next refuses the unfinished address.
  Tap(*w.kl->policyToggle->gameObject().children().front()->parent());
  EXPECT_TRUE(w.kl->policyToggle->isOn());
  Tap(w.Page(K::kEmail).buttons[1]->gameObject());
  // Tap's second frame delivers the click; the page's routine notices it in a later step.
  w.Frame();
  ASSERT_TRUE(w.PopupShown());
  EXPECT_EQ(w.kl->popupText->text(), "The e-mail address is not valid");
  Save("email_page");

  // The screen's blue (0.1, 0.3, 0.5) is about (26, 77, 128) in bytes; 40 percent of that is (10,
  // 31, 51).
  EXPECT_TRUE(Near(Pixel(10, 10), 10, 31, 51)) << "the screen below is dimmed";
  EXPECT_TRUE(Near(CentreOf(w.Page(K::kEmail).buttons[1]->gameObject()), 64, 153, 242)) << "the next button";
  EXPECT_TRUE(Near(CentreOf(*w.kl->loginWindow, 4), 33, 36, 46)) << "the window";
  EXPECT_TRUE(Near(CentreOf(w.kl->popup->gameObject(), 4), 13, 13, 18)) << "the message box";

  // A tap on the message box closes it.
  Tap(w.kl->popup->gameObject());
  EXPECT_FALSE(w.PopupShown());

  // The waiting page shrinks the window and fades the e-mail page out; the e-mail page brings both back.
  engine::RectTransform& window = engine::RectTransform::Of(*w.kl->loginWindow);
  EXPECT_EQ(window.sizeDelta().y, 1100);
  auto alpha = [&](int state) { return w.Page(state).root->GetComponent<engine::CanvasGroup>()->alpha(); };
  // The state is set directly, without waiting for a request. The exact comparisons below need
  // both animations to have landed on their end values, not just near them.
  w.kl->SetState(K::kWaiting);
  w.world.StepFor(0.3);
  EXPECT_EQ(window.sizeDelta().y, 420);
  EXPECT_EQ(alpha(K::kEmail), 0);
  w.kl->SetState(K::kEmail);
  w.world.StepFor(0.3);
  EXPECT_EQ(window.sizeDelta().y, 1100);
  EXPECT_EQ(alpha(K::kEmail), 1);
}

TEST_F(AccountPictures, TheUserCentreShowsTheAddressAndItsFiveActions) {
  MultiLanguage::Instance()->testLanguage = SystemLanguage::English;
  ASSERT_EQ(server.Post("/dev/accounts", R"({"email":"ann@example.com","password":"Secret123"})").status, 200);
  w.StartLogin();
  ASSERT_TRUE(w.WaitForState(K::kEmail));
  w.Type(K::kEmail, 0, "ann@example.com");
  w.kl->policyToggle->SetIsOn(true);
  // Press invokes the button's handler without the input system; the real tap is kept for the
  // log-out button at the end.
  w.Press(K::kEmail, 1);
  ASSERT_TRUE(w.WaitForState(K::kPasswordLogin));
  w.Type(K::kPasswordLogin, 0, "Secret123");
  w.Press(K::kPasswordLogin, 1);
  ASSERT_TRUE(w.WaitFor([&] { return w.loggedIn.has_value(); }));

  w.kl->UserCenter();
  w.world.StepFrames(4);
  Save("user_centre");
  EXPECT_EQ(w.Label(K::kUserCenter, 0), "ann@example.com");
  EXPECT_TRUE(Near(CentreOf(*w.kl->loginWindow, 4), 33, 36, 46));
  EXPECT_TRUE(Near(CentreOf(w.Page(K::kUserCenter).buttons[3]->gameObject()), 217, 77, 77)) << "delete account";
  EXPECT_TRUE(Near(CentreOf(w.Page(K::kUserCenter).buttons[4]->gameObject()), 64, 153, 242)) << "log out";

  // Its log-out button, tapped: the logout callback runs and the window closes.
  Tap(w.Page(K::kUserCenter).buttons[4]->gameObject());
  // The callback increments a counter that starts at 0, so 1 also rules out a second call.
  EXPECT_EQ(w.loggedOut, 1);
  EXPECT_FALSE(w.kl->loginWindow->activeSelf());
}

}  // namespace
}  // namespace qylvane::account
