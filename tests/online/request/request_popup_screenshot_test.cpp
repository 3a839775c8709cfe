// A blocking request answered "under maintenance", on the app's real popup layer at the 1080 x 1920
// reference size: the window is drawn (saved as build/<preset>/screenshots/request_maintenance.png),
// the request's locks are already free, and tapping its confirm button goes back to the first scene.
#include <gtest/gtest.h>

#include <memory>

#include "engine/backend/sdl/sdl_text_measurer.h"
#include "engine/testing/software_render_target.h"
#include "engine/ui/text_measurer_service.h"
#include "online/request/my_request.h"
#include "online/request/request_layer_services.h"
#include "tests/support/frame_pump.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/screenshot.h"
#include "tests/ui/popups/popup_fixture.h"
#include "ui/blocking/touch_blocker.h"
#include "ui/navigation/bottom_bar.h"
#include "ui/popups/window_stack.h"

namespace qylvane {
namespace {

TEST(RequestPopupScreenshot, AMaintenanceReplyShowsAWindowThePlayerCanConfirm) {
  constexpr int kWidth = 1080;
  constexpr int kHeight = 1920;
  popuptest::PopupWorld p;
  MultiLanguageService::LoadText(
      "system.serverMaintenanceTitle=Maintenance\n"
      "system.serverMaintenanceText=The server is being looked after. Please come back in a little while.\n");
  // Stays null when no text measurer can be created. The test then still runs, but skips the check
  // of the title text. The font set is taken before the measurer is moved into the service below.
  std::shared_ptr<engine::SdlFontSet> fonts;
  if (auto created = engine::SdlTextMeasurer::Create()) {
    fonts = (*created)->fonts();
    engine::Runtime::Current().Get<engine::TextMeasurerService>().Set(
        std::shared_ptr<engine::TextMeasurer>(std::move(created).value()));
  }
  engine::Canvas& screen = p.ui.MakeCanvas("screen");
  p.ui.PlaceImage(screen.gameObject(), "menu", {0, 0, kWidth, kHeight}, {0.1f, 0.3f, 0.5f, 1});
  int backToFirstScene = 0;
  RequestLayerServices::Current().backToFirstScene = [&] { ++backToFirstScene; };

  testing::LoopbackHttpServer server([](const testing::LoopbackHttpServer::Received&) {
    testing::LoopbackHttpServer::Reply reply;
    reply.status = 503;
    reply.body = "Maintenance";
    return reply;
  });
  // The last argument makes the request a blocking one, which is what gives the lock checks below
  // something to prove.
  auto request = MyRequest::Create(server.Url("/cmd"), "POST", true);
  request->SetDataAsJson("{}");
  std::optional<int> code;
  request->Error([&](const MyRequest::ErrorResult& e) { code = e.code; });
  request->Send();
  ASSERT_TRUE(testing::StepUntil(p.ui.world, [&] { return code.has_value(); }));
  // The error code is the HTTP status negated: the server's 503 arrives as -503.
  EXPECT_EQ(code, -503);
  // Checked before the window is confirmed, so the locks must already be free when the error
  // callback has run and not only once the player has answered.
  EXPECT_FALSE(TouchBlocker::Blocked());
  EXPECT_FALSE(BottomBar::BackLock().Locked());

  // Half a second of frames lets the window open before the top of the stack is read.
  p.ui.world.StepFor(0.5);
  WindowControl* window = WindowStack::Current().Top();
  ASSERT_NE(window, nullptr);
  if (fonts) {
    EXPECT_EQ(window->titleText->text(), "Maintenance");
  }

  engine::testing::SoftwareRenderTarget target(kWidth, kHeight);
  ASSERT_TRUE(target.ok()) << target.error();
  // Drawn before the tap, since confirming closes the window.
  testing::DrawCanvases(target.renderer(), fonts);
  const auto saved = testing::SaveScreenshot(target.renderer(), "request_maintenance.png");
  ASSERT_TRUE(saved.ok()) << saved.error();

  std::string confirm;
  // The confirm button may sit under any of three parents, so the one that is active in the
  // hierarchy is looked up. If several were active, the last path in the list would win.
  for (const char* path : {"Panel/Buttons/Confirm", "Panel/NoCancelButton/Confirm", "Panel/WithCancelButton/Confirm"})
    if (engine::GameObject* o = popuptest::PopupWorld::Find(window->gameObject(), path); o && o->activeInHierarchy())
      confirm = path;
  ASSERT_FALSE(confirm.empty());
  p.TapOn(window->gameObject(), confirm);
  // Time for the window to close, so that the checks below see the final state: one return to the
  // first scene, the maintenance flag down and no window active.
  p.ui.world.StepFor(0.5);
  EXPECT_EQ(backToFirstScene, 1);
  EXPECT_FALSE(MyRequest::serverUnderMaintenancePopupShow());
  EXPECT_FALSE(WindowControl::HasActiveWindow());
}

}  // namespace
}  // namespace qylvane
