/*
 * Drives the popup atom by message: texts are stored, a popup is opened, and the choice comes back
 * through the `callback` event as a number. PopupWorld supplies the window system, and the tests
 * let a frame pass between asking for a window and looking at it. The answers to the messages do
 * not tell whether a window opened.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/popups/popup_fixture.h"
#include "ui/atoms/ca_popup_window.h"
#include "ui/popups/window_stack.h"

namespace qylvane {
namespace {

using popuptest::PopupWorld;

TEST(CAPopupWindow, OpensAPopupFromItsTextsAndReportsTheChoice) {
  struct Case {
    bool local;
    const char* button;
    const char* title;
    const char* text;
    int result;
  };
  const Case cases[] = {
      {false, "Panel/Buttons/Confirm", "Hello", "system.error", 1},
      {true, "Panel/Buttons/Confirm", "Error", "Could not reach the server. Try again?", 1},
  };
  for (const Case& c : cases) {
    PopupWorld p;
    auto& atom = p.ui.world.Create("atom").AddComponent<CAPopupWindow>();
    std::vector<int> results;
    atom.callback.AddListener([&](int32_t r) { results.push_back(r); });
    EXPECT_EQ(atom.SendS("st.title", c.local ? "system.error" : "Hello"), "-1");
    EXPECT_EQ(atom.SendS("st.content", c.local ? "system.networkErrorRetry" : "system.error"), "-1");
    // With `stLocal` at 1 the stored texts are looked up as keys, so `system.error` shows as
    // `Error`; at 0 they are shown as they stand.
    EXPECT_EQ(atom.SendI("stLocal", c.local ? 1 : 0), 0);
    atom.Send("open");
    p.ui.Step();
    WindowControl* window = WindowStack::Current().Top();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->titleText->text(), c.title);
    EXPECT_EQ(window->tipTextText->text(), c.text);
    p.TapOn(window->gameObject(), c.button);
    EXPECT_EQ(results, std::vector<int>{c.result});
  }
}

TEST(CAPopupWindow, ShowOpensTheTypeItIsGivenAndRefusesTypesWithoutAWindow) {
  PopupWorld p;
  auto& atom = p.ui.world.Create("atom").AddComponent<CAPopupWindow>();
  std::vector<int> results;
  atom.callback.AddListener([&](int32_t r) { results.push_back(r); });
  EXPECT_EQ(atom.SendI("show", 1), 0);
  p.ui.Step();
  ASSERT_TRUE(WindowControl::HasActiveWindow());
  // Cancelling reports 0, where Confirm reports 1.
  WindowControl::CancelCurrentWindow();
  EXPECT_EQ(results, std::vector<int>{0});
  // A type without a window answers 0 just as type 1 did; the log is where the refusal shows.
  EXPECT_EQ(atom.SendI("show", 99), 0);
  p.ui.Step();
  EXPECT_FALSE(WindowControl::HasActiveWindow());
  EXPECT_TRUE(p.ui.world.log().Contains(engine::LogLevel::Error, "CAPopupWindow: no popup window of type 99"));
}

}  // namespace
}  // namespace qylvane
