/*
 * Opens popup windows in a simulated world and checks what their callbacks and awaiters receive. A
 * window comes from the factory, the core services' hook or a service configured in the scene;
 * stepping the world starts it, which puts it on the window stack that the static calls of
 * WindowControl consult. It is then answered by a tap, the back key, Submit, a cancel or its own
 * destruction, with 1 standing for confirm and 0 for cancel. Callbacks write into locals of the
 * test captured by reference, so exact comparisons of those locals catch both a wrong answer and a
 * repeated one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/app/app_hooks.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "tests/ui/popups/popup_fixture.h"
#include "ui/blocking/touch_blocker.h"
#include "ui/navigation/bottom_bar.h"
#include "ui/popups/popup_templates.h"
#include "ui/popups/popup_window_service.h"
#include "ui/popups/window_stack.h"

namespace qylvane {
namespace {

using popuptest::PopupWorld;

// How a confirm window is answered, and the one result its callback must see.
struct AnswerCase {
  // Becomes the last part of the generated test's name, so it may hold only letters, digits and
  // underscores and must differ from case to case.
  const char* name;
  const char* button;  // tapped, or null for the back key
  int expected;
};

class ConfirmAnswers : public ::testing::TestWithParam<AnswerCase> {};

// Runs once for each row of the table below. The answer is followed by a back key press while the
// window is still closing, which is when a second answer could slip in.
TEST_P(ConfirmAnswers, AConfirmWindowReportsItsAnswerExactlyOnce) {
  const AnswerCase& c = GetParam();
  PopupWorld p;
  p.ui.world.Create("bar").AddComponent<BottomBar>();
  std::vector<int> results;
  WindowControl& window = p.factory->PopupWindow(
      "Title", "Text", [&](int r) { results.push_back(r); }, 1);
  // Tests false once its object is destroyed, which the last check relies on; the plain reference
  // in window would dangle by then.
  engine::Ref<engine::GameObject> object(&window.gameObject());
  p.ui.world.StepFor(0.5);
  if (c.button)
    p.TapOn(*object, c.button);
  else
    p.BackKey();
  // A second answer (a double tap, the back key after a button) changes nothing.
  p.BackKey();
  // Comparing the whole list covers value and count together: a back key that got through after
  // Confirm would leave {1, 0}.
  EXPECT_EQ(results, std::vector<int>{c.expected});
  // The window stops counting as open when it is answered, before any further step; its object
  // lives on until the closing animation has run.
  EXPECT_FALSE(WindowControl::HasActiveWindow());
  p.ui.world.StepFor(0.5);
  EXPECT_FALSE(object) << "the closing animation destroys the window";
}

INSTANTIATE_TEST_SUITE_P(Popups, ConfirmAnswers,
                         ::testing::Values(AnswerCase{"Confirm", "Panel/Buttons/Confirm", 1},
                                           AnswerCase{"Cancel", "Panel/Buttons/Cancel", 0},
                                           AnswerCase{"BackKey", nullptr, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Creation and start are separate moments: the factory returns a window that joins the open ones
// only with the next step. Tests that cancel or look up the current window therefore step first.
TEST(Popups, AWindowCountsAsOpenFromItsStartNotFromItsCreation) {
  PopupWorld p;
  p.factory->PopupWindow("Title", "Text", nullptr, 0);
  EXPECT_FALSE(WindowControl::HasActiveWindow());
  p.ui.Step();
  EXPECT_TRUE(WindowControl::HasActiveWindow());
}

TEST(Popups, AWindowOpenedTheFrameBeforeASceneSwitchIsStillOpenAfterIt) {
  PopupWorld p;
  std::vector<int> results;
  WindowControl& window = p.factory->PopupWindow(
      "Title", "Text", [&](int r) { results.push_back(r); }, 0);
  engine::Ref<engine::GameObject> object(&window.gameObject());
  // Starts the window, so that it is already among the open ones when the switch begins.
  p.ui.Step();
  ASSERT_TRUE(p.scenes->StartNextScene("Menu", 0.25));
  ASSERT_TRUE(p.ui.world.StepUntil([&] { return engine::SceneLoader::Current().activeScene().name == "Menu"; }));
  // Leaves enough time for a closing animation to finish, so a window closed by the switch would
  // be gone at the next check.
  p.ui.world.StepFor(0.5);
  ASSERT_TRUE(object);
  EXPECT_TRUE(WindowControl::HasActiveWindow());
  p.TapOn(*object, "Panel/Buttons/Confirm");
  EXPECT_EQ(results, std::vector<int>{1});
}

// Answers the windows out of order, which shows that Submit acts on its own window and not on
// whichever is on top.
TEST(Popups, SubmittingALowerWindowClosesThatWindowAndLeavesTheTopOpen) {
  PopupWorld p;
  std::vector<std::string> log;
  // The returned callback copies name, because the parameter ends with the call to logAs, but
  // refers to log, which outlives the windows' answers.
  const auto logAs = [&](std::string name) {
    return [&log, name](int r) { log.push_back(name + " " + std::to_string(r)); };
  };
  WindowControl& lower = p.factory->PopupWindow("Lower", "", logAs("lower"), 1);
  WindowControl& upper = p.factory->PopupWindow("Upper", "", logAs("upper"), 1);
  p.ui.Step();
  lower.Submit(1);
  EXPECT_EQ(WindowStack::Current().Top(), &upper);
  WindowControl::CancelCurrentWindow();
  // Finds no window left. Had the lower one stayed on the stack after its Submit, this call would
  // reach it, and the last check would still see an active window if it stayed open.
  WindowControl::CancelCurrentWindow();
  EXPECT_EQ(log, (std::vector<std::string>{"lower 1", "upper 0"}));
  EXPECT_FALSE(WindowControl::HasActiveWindow());
}

TEST(Popups, AWindowSubmittedBeforeItStartedNeverJoinsTheOpenWindows) {
  PopupWorld p;
  WindowControl& window = p.factory->PopupWindow("Title", "", nullptr, 0);
  // Answers the window before any step. The step that follows must not put the closed window on
  // the stack, where nothing would answer it again.
  window.Submit(1);
  p.ui.Step();
  EXPECT_FALSE(WindowControl::HasActiveWindow());
}

// Here the window leaves the stack through its destruction rather than through an answer, and the
// later cancel must cope with an empty stack.
TEST(Popups, AWindowDestroyedWithoutBeingSubmittedNoLongerCounts) {
  PopupWorld p;
  WindowControl& window = p.factory->PopupWindow("Title", "", nullptr, 0);
  p.ui.Step();
  p.scenes->ClearDontDestroyOnLoadObject();  // a restart
  EXPECT_FALSE(WindowControl::HasActiveWindow());
  WindowControl::CancelCurrentWindow();  // nothing left to cancel
  (void)window;
}

// Destroying a window that has no answer yet counts as cancelling it, so whoever waits is not left
// hanging. Each kind reports this in its own form: 0 for a plain window, empty text for an input
// window and false for the spending question.
TEST(Popups, ARestartAnswersTheWindowsItDestroysAsCancelled) {
  PopupWorld p;
  std::vector<std::string> answers;
  WindowControl& plain = p.factory->PopupWindow(
      "Title", "", [&](int r) { answers.push_back("plain " + std::to_string(r)); }, 1);
  plain.Await([&](int r) { answers.push_back("awaited " + std::to_string(r)); });
  // A question of the platform's, shown through the core services' hook.
  AppHooks::Current().ShowPopup({"system.error", "system.networkErrorRetry", "", true},
                                [&](int r) { answers.push_back("core " + std::to_string(r)); });
  InputWindowControl& input = p.factory->PopupInputWindow(
      "Name", "", "", [&](const std::string& text) { answers.push_back("input '" + text + "'"); }, true);
  input.Await([&](const std::string& text) { answers.push_back("input awaited '" + text + "'"); });
  p.factory->PopupSpendMoneyWindow(3, true, "Song",
                                   [&](bool yes) { answers.push_back(yes ? "spend yes" : "spend no"); });
  // One not started yet, destroyed in the frame it was opened.
  p.ui.Step();
  p.factory->PopupWindow(
      "Late", "", [&](int r) { answers.push_back("late " + std::to_string(r)); }, 0);
  // Neither opening nor starting a window may answer it, so whatever is logged below comes from
  // the restart.
  EXPECT_TRUE(answers.empty());
  p.scenes->ClearDontDestroyOnLoadObject();  // a restart
  // Sorted in a copy because the order in which the windows are destroyed is not part of what is
  // checked.
  std::vector<std::string> sorted = answers;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<std::string>{"awaited 0", "core 0", "input ''", "input awaited ''", "late 0",
                                              "plain 0", "spend no"}));
  EXPECT_FALSE(WindowControl::HasActiveWindow());
  // Gives a delayed second answer time to arrive before the count is taken.
  p.ui.world.StepFor(1);
  EXPECT_EQ(answers.size(), 7u);  // once each
  EXPECT_EQ(p.ui.world.log().Count(engine::LogLevel::Error), 0u);
}

// Covers re-entry: the callback cancels the current window while its own window is still being
// answered. If that window could still take an answer, the inner cancel would run the callback
// again.
TEST(Popups, ACallbackThatCancelsItsOwnWindowRunsOnce) {
  PopupWorld p;
  int runs = 0;
  p.factory->PopupWindow(
      "Title", "",
      [&](int) {
        ++runs;
        WindowControl::CancelCurrentWindow();
      },
      1);
  p.ui.Step();
  WindowControl::CancelCurrentWindow();
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(WindowControl::HasActiveWindow());
}

// The exception must not escape from the tap, nor keep the steps after the callback from running:
// the awaiter gets its 1, the window leaves the stack and its object is destroyed.
TEST(Popups, AThrowingCallbackIsLoggedAndTheWindowStillClosesAndResumesItsAwaiters) {
  PopupWorld p;
  WindowControl& window = p.factory->PopupWindow(
      "Title", "", [](int) { throw std::runtime_error("boom"); }, 1);
  engine::Ref<engine::GameObject> object(&window.gameObject());
  std::optional<int> awaited;
  window.Await([&](int r) { awaited = r; });
  p.ui.world.StepFor(0.5);
  p.TapOn(*object, "Panel/Buttons/Confirm");
  // An optional without a value never equals 1, so this also fails if the awaiter was not resumed.
  EXPECT_EQ(awaited, 1);
  EXPECT_FALSE(WindowControl::HasActiveWindow());
  EXPECT_TRUE(p.ui.world.log().ContainsSubstring("boom"));
  p.ui.world.StepFor(0.5);
  EXPECT_FALSE(object);
}

TEST(Popups, AwaitingASubmittedWindowResumesAtOnceWithTheStoredResult) {
  PopupWorld p;
  WindowControl& window = p.factory->PopupWindow("Title", "", nullptr, 1);
  p.ui.Step();
  window.Submit(1);
  std::optional<int> awaited;
  // No step follows, so the handler has to run inside Await itself, with the result kept from
  // Submit.
  window.Await([&](int r) { awaited = r; });
  EXPECT_EQ(awaited, 1);
}

TEST(Popups, CancellingAnInputWindowWithoutACallbackStillResumesItsAwaiters) {
  PopupWorld p;
  InputWindowControl& window = p.factory->PopupInputWindow("Name", "", "", nullptr, true);
  std::optional<std::string> awaited;
  window.Await([&](const std::string& text) { awaited = text; });
  p.ui.Step();
  WindowControl::CancelCurrentWindow();
  // The optional keeps two outcomes apart: resumed with empty text, as expected, and never
  // resumed, which would leave it without a value.
  EXPECT_EQ(awaited, "");
  EXPECT_TRUE(p.ui.world.log().ContainsSubstring("cancelled without a callback"));
}

// The text of a localised window for each form of error code.
struct CodeCase {
  const char* name;
  // No value means no parentheses at all, while an empty string is still a code and shows as "()".
  std::optional<std::string> code;
  const char* expected;
};

class ErrorCodes : public ::testing::TestWithParam<CodeCase> {};

TEST_P(ErrorCodes, AnErrorCodeIsShownAfterTheTextInParentheses) {
  PopupWorld p;
  WindowControl& window =
      p.factory->LocalizedPopupWindow("system.error", "system.networkErrorRetry", nullptr, 1, GetParam().code);
  // Read without a step, as the texts are already in place when the factory returns.
  EXPECT_EQ(window.titleText->text(), "Error");
  EXPECT_EQ(window.tipTextText->text(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Popups, ErrorCodes,
                         ::testing::Values(CodeCase{"Code", "300", "Could not reach the server. Try again? (300)"},
                                           CodeCase{"NoCode", std::nullopt, "Could not reach the server. Try again?"},
                                           CodeCase{"EmptyCode", "", "Could not reach the server. Try again? ()"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The fallback works for title and text alike, and the error code is still appended to a text that
// is only its key: "no.text" with code "7" gives "no.text (7)".
TEST(Popups, AKeyTheTablesLackShowsAsItself) {
  PopupWorld p;
  WindowControl& window = p.factory->LocalizedPopupWindow("no.title", "no.text", nullptr, 0, std::string("7"));
  EXPECT_EQ(window.titleText->text(), "no.title");
  EXPECT_EQ(window.tipTextText->text(), "no.text (7)");
}

// The type is checked within the call, so the caller gets the exception directly and no step is
// needed.
TEST(Popups, AnUnknownTypeIsACallerError) {
  PopupWorld p;
  EXPECT_THROW(p.factory->PopupWindow("Title", "", nullptr, 3), std::out_of_range);
}

TEST(Popups, TheCoreServicesPopupsAreRealWindowsAnsweredByTheirButtons) {
  PopupWorld p;
  std::vector<int> results;
  AppHooks::Current().ShowPopup({"system.error", "system.networkErrorRetry", "102", true},
                                [&](int r) { results.push_back(r); });
  p.ui.world.StepFor(0.5);
  // ShowPopup is not asked for a window here, so the test takes it from the top of the stack,
  // which holds it only after it has started.
  WindowControl* window = WindowStack::Current().Top();
  ASSERT_TRUE(window);
  EXPECT_EQ(window->tipTextText->text(), "Could not reach the server. Try again? (102)");
  p.TapOn(window->gameObject(), "Panel/Buttons/Confirm");
  EXPECT_EQ(results, std::vector<int>{1});
}

TEST(Popups, PlainTextsFromThePlatformAreShownAsTheyStand) {
  PopupWorld p;
  std::vector<int> results;
  // The text is deliberately a key the tables do know: translated it would read "Error", so seeing
  // "system.error" proves that no lookup took place. The code is appended all the same.
  AppHooks::PopupRequest request{"Update", "system.error", "7", true};
  request.plainTexts = true;
  AppHooks::Current().ShowPopup(request, [&](int r) { results.push_back(r); });
  p.ui.world.StepFor(0.5);
  WindowControl* window = WindowStack::Current().Top();
  ASSERT_TRUE(window);
  EXPECT_EQ(window->titleText->text(), "Update");
  EXPECT_EQ(window->tipTextText->text(), "system.error (7)");
  p.TapOn(window->gameObject(), "Panel/Buttons/Cancel");
  EXPECT_EQ(results, std::vector<int>{0});
}

TEST(Popups, ASecondFactoryRemovesItselfAndTheFirstStaysTheInstance) {
  PopupWorld p;
  engine::GameObject& other = p.ui.world.Create("other");
  // Watches the component rather than its object, since it is the surplus component that must be
  // gone after the step.
  engine::Ref<WindowCanvasControl> second(&other.AddComponent<WindowCanvasControl>());
  p.ui.Step();
  EXPECT_EQ(WindowCanvasControl::Instance(), p.factory);
  EXPECT_FALSE(second);
}

TEST(Popups, TheTouchBlockersCatcherTakesTheTapsMeantForAWindow) {
  PopupWorld p;
  engine::GameObject& blockerRoot = p.ui.world.Create("touch blocker");
  auto& blocker = blockerRoot.AddComponent<TouchBlocker>();
  engine::Canvas& canvas = p.ui.MakeCanvas("catcher canvas", 2000);
  engine::GameObject& catcher =
      p.ui.PlaceImage(canvas.gameObject(), "catcher", {0, 0, 1080, 1920}, {0, 0, 0, 0}).gameObject();
  // The blocker works through this object, an image on a canvas of its own that takes the taps
  // while blocking is on.
  blocker.blocker = catcher;
  std::vector<int> results;
  WindowControl& window = p.factory->PopupWindow(
      "Title", "", [&](int r) { results.push_back(r); }, 1);
  engine::Ref<engine::GameObject> object(&window.gameObject());
  p.ui.world.StepFor(0.5);
  TouchBlocker::Block(false);
  p.ui.Step();
  p.TapOn(*object, "Panel/Buttons/Confirm");
  EXPECT_TRUE(results.empty());
  TouchBlocker::Release(false);
  p.ui.Step();
  p.TapOn(*object, "Panel/Buttons/Confirm");
  // One result from two taps: the tap made while blocked was dropped, not kept for delivery after
  // the release.
  EXPECT_EQ(results, std::vector<int>{1});
}

}  // namespace
}  // namespace qylvane

namespace qylvane {
namespace {

TEST(Popups, AWindowFadesInAsItOpensAndLetsTouchesThroughAsItFadesOut) {
  popuptest::PopupWorld p;
  WindowControl& window = p.factory->PopupWindow("Title", "", nullptr, 0);
  auto* group = window.gameObject().GetComponent<engine::CanvasGroup>();
  ASSERT_TRUE(group);
  EXPECT_EQ(group->alpha(), 0);
  // The margin of 0.1 seconds carries the world past the end of the opening animation, so alpha
  // can be compared with exactly 1.
  p.ui.world.StepFor(PopupTemplates::kOpenSeconds + 0.1);
  EXPECT_EQ(group->alpha(), 1);
  EXPECT_TRUE(group->blocksRaycasts());
  window.Submit(1);
  // Touches pass through from the moment of Submit, before any step, whereas the fade itself only
  // shows as the world advances.
  EXPECT_FALSE(group->blocksRaycasts());
  p.ui.Step();
  p.ui.Step();
  EXPECT_LT(group->alpha(), 1);
}

}  // namespace
}  // namespace qylvane

namespace qylvane {
namespace {

TEST(Popups, ASceneConfiguredPopupRunsItsCloseEventsThenConfirmOrCancel) {
  for (int result : {1, 0}) {
    // A fresh world for each result keeps the first round's window and listeners out of the
    // second.
    popuptest::PopupWorld p;
    std::vector<std::string> log;
    auto& service = p.ui.world.Create("service").AddComponent<PopupWindowService>();
    service.title = "system.error";
    service.content = "system.networkErrorRetry";
    service.isLocal = true;
    service.type = 1;
    service.onClose.AddListener([&] { log.push_back("close"); });
    service.onConfirm.AddListener([&] { log.push_back("confirm"); });
    service.onCancel.AddListener([&] { log.push_back("cancel"); });
    service.Show();
    p.ui.Step();
    WindowControl* window = WindowStack::Current().Top();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->titleText->text(), "Error");
    window->Submit(result);
    // The exact list checks the order, close first, and also that the event of the other answer
    // stayed silent.
    EXPECT_EQ(log, (std::vector<std::string>{"close", result ? "confirm" : "cancel"}));
  }
}

}  // namespace
}  // namespace qylvane
