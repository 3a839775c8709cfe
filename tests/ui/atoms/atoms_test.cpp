/*
 * Pins down how the code atoms answer dotted text messages: the number they return, the warning
 * they log and the change they make to the object they sit on. The CodeAtoms tests build their own
 * TestWorld, send messages straight to an atom and then read the engine component, the log or the
 * atom itself. Where time matters, the world is stepped by hand with a fixed frame length, so
 * frame counts and offsets can be worked out exactly. The last test chains a tween, a calculator
 * and a text atom to show that messages carry a value from one to the next.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/scene_loader.h"
#include "engine/testing/test_world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "ui/atoms/atom_message.h"
#include "ui/atoms/ca_calc.h"
#include "ui/atoms/ca_engine_message.h"
#include "ui/atoms/ca_event_trigger.h"
#include "ui/atoms/ca_popup_window.h"
#include "ui/atoms/ca_rect_transform.h"
#include "ui/atoms/ca_scene_manager.h"
#include "ui/atoms/ca_text.h"
#include "ui/atoms/ca_transform.h"
#include "ui/atoms/game_theme_service.h"
#include "ui/atoms/main_menu_theme.h"
#include "ui/tween/tween_info.h"
#include "ui/tween/tween_manager.h"

namespace qylvane {
namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using engine::testing::TestWorld;

// The warnings the log holds, in order.
std::vector<std::string> Warnings(TestWorld& world) {
  std::vector<std::string> out;
  for (const auto& e : world.log().entries)
    if (e.level == engine::LogLevel::Warning) out.push_back(e.text);
  return out;
}

// Even an empty message has one part, the empty one, and two points in a row enclose an empty
// part.
TEST(AtomMessage, SplitsAtEveryPointAndKeepsEmptyParts) {
  struct Case {
    const char* message;
    std::vector<std::string_view> parts;
  };
  const Case cases[] = {
      {"", {""}}, {"head", {"head"}}, {"a.b", {"a", "b"}}, {"a..b", {"a", "", "b"}}, {".x.", {"", "x", ""}},
  };
  for (const Case& c : cases) {
    const AtomMessage m(c.message);
    std::vector<std::string_view> got;
    for (size_t i = 0; i < m.size(); ++i) got.push_back(m.Part(i));
    EXPECT_EQ(got, c.parts) << c.message;
    // Asking for the part just past the end gives an empty view, so a short message can be probed
    // without checking its size first.
    EXPECT_EQ(m.Part(m.size()), "") << c.message;
  }
}

// Atoms on one rect object and one plain object.
struct AtomWorld {
  // Must stay the first member: the others are initialised in the order declared here, and the
  // objects are created in this world.
  TestWorld world;
  GameObject& card = world.Create("card");
  GameObject& plain = world.Create("plain");
  CARectTransform& rect;
  CATransform& transform;
  CACalc& calc;
  CAPopupWindow& popup;
  AtomWorld()
      : rect((engine::RectTransform::Of(card), card.AddComponent<CARectTransform>())),
        transform(plain.AddComponent<CATransform>()),
        calc(plain.AddComponent<CACalc>()),
        popup(plain.AddComponent<CAPopupWindow>()) {
    // A known starting size, which the "ld.sizeDelta.x" row reads back as 100 and the
    // one-component test expects to keep.
    engine::RectTransform::Of(card).SetSizeDelta({100, 80});
  }
};

// The codes seen in the rows: -1 for a message that was taken, 1 when its first part is unknown
// and 3 when the first part is known but a later one is not. Reads have no room for a code, so
// they answer 0, and the code shows only in the warning. An unknown last part of a read, such as
// "ld.sizeDelta.w", gives 0 with no warning at all. GetI answers 1 for true, which leaves 0 for a
// name it does not know.
TEST(CodeAtoms, AnswerEachMessageWithTheirCodeAndWarning) {
  struct Case {
    const char* atom;
    const char* call;
    const char* message;
    float result;
    const char* warning;  // empty: none
  };
  const Case cases[] = {
      {"rect", "SendF", "sizeDelta.y", -1, ""},
      {"rect", "SendF", "sizeDelta.w", 3, "Unexpected message `sizeDelta.w` (3)"},
      {"rect", "SendF", "sizeDelta", 3, "Unexpected message `sizeDelta` (3)"},
      {"rect", "SendF", "size.x", 1, "Unexpected message `size.x` (1)"},
      {"rect", "SendF", "SizeDelta.x", 1, "Unexpected message `SizeDelta.x` (1)"},
      {"rect", "GetF", "ld.sizeDelta.x", 100, ""},
      {"rect", "GetF", "ld.sizeDelta.w", 0, ""},
      {"rect", "GetF", "ld.size.x", 0, "Unexpected message `ld.size.x` (3)"},
      {"rect", "GetF", "sizeDelta.x", 0, "Unexpected message `sizeDelta.x` (1)"},
      {"transform", "SendF", "localScale.z", -1, ""},
      {"transform", "SendF", "translate", 3, "Unexpected message `translate` (3)"},
      {"transform", "SendF", "scale.x", 1, "Unexpected message `scale.x` (1)"},
      {"transform", "GetF", "ld.lossyScale.w", 0, ""},
      {"transform", "GetF", "ld.scale.x", 0, "Unexpected message `ld.scale.x` (3)"},
      {"transform", "GetI", "gameObject.activeSelf", 1, ""},
      {"transform", "GetI", "gameObject.enabled", 0, ""},
      {"transform", "GetI", "object.activeSelf", 0, "Unexpected message `object.activeSelf` (1)"},
      {"transform", "SendS", "anything", 0, ""},  // the base: not taken
      {"calc", "SendF", "pusharg", -1, ""},
      {"calc", "SendF", "stvar", 1, "Unexpected message `stvar` (1)"},
      {"calc", "GetF", "ldvar.none", 0, ""},
      {"popup", "SendI", "stLocal", 0, ""},
      {"popup", "SendI", "st.Local", 1, "Unexpected message `st.Local` (1)"},
      {"popup", "SendS", "st.title", -1, ""},
      {"popup", "SendS", "st.name", 3, "Unexpected message `st.name` (3)"},
      {"popup", "SendS", "set.title", 1, "Unexpected message `set.title` (1)"},
  };
  for (const Case& c : cases) {
    // A fresh world for each row, so that neither the log nor a changed value carries over to the
    // next one.
    AtomWorld w;
    CAComponent* atom = std::string(c.atom) == "rect"        ? static_cast<CAComponent*>(&w.rect)
                        : std::string(c.atom) == "transform" ? static_cast<CAComponent*>(&w.transform)
                        : std::string(c.atom) == "calc"      ? static_cast<CAComponent*>(&w.calc)
                                                             : static_cast<CAComponent*>(&w.popup);
    const std::string call = c.call;
    float got = 0;
    if (call == "SendF") got = atom->SendF(c.message, 120);
    if (call == "GetF") got = atom->GetF(c.message);
    if (call == "GetI") got = static_cast<float>(atom->GetI(c.message));
    if (call == "SendI") got = static_cast<float>(atom->SendI(c.message, 1));
    if (call == "SendS") {
      // SendS answers with text: an empty string counts as 0 here, and otherwise the code is read
      // out of it.
      const std::string s = atom->SendS(c.message, "Title");
      got = s.empty() ? 0 : std::stof(s);
    }
    EXPECT_EQ(got, c.result) << c.atom << " " << c.call << " " << c.message;
    const std::vector<std::string> expected =
        std::string(c.warning).empty() ? std::vector<std::string>{} : std::vector<std::string>{c.warning};
    // The whole list is compared, so a row with an empty warning also fails when something
    // unexpected is logged.
    EXPECT_EQ(Warnings(w.world), expected) << c.atom << " " << c.call << " " << c.message;
  }
}

// Each message names one axis, and the atom has to write back the other axis as it was: 100 x 80
// becomes 100 x 120, and anchorMin keeps its y of 0.5.
TEST(CodeAtoms, ARectAtomSetsOneComponentAndKeepsTheOther) {
  AtomWorld w;
  auto& r = engine::RectTransform::Of(w.card);
  EXPECT_EQ(w.rect.SendF("sizeDelta.y", 120), -1);
  EXPECT_EQ(r.sizeDelta(), (Vector2{100, 120}));
  w.rect.SendF("anchorMin.x", 0.25f);
  w.rect.SendF("anchorPosition.x", 7);
  w.rect.SendF("pivot.y", 0);
  EXPECT_EQ(r.anchorMin(), (Vector2{0.25f, 0.5f}));
  EXPECT_EQ(w.rect.GetF("ld.anchorPosition.x"), 7);
  EXPECT_EQ(w.rect.GetF("ld.pivot.y"), 0);
}

// A missing rectangle is an error in the log and a result of 0, which differs from the codes 1 and
// 3 for a message that is not understood.
TEST(CodeAtoms, ARectAtomWithoutARectangleFailsTheCallWithAnError) {
  TestWorld world;
  auto& atom = world.Create("plain").AddComponent<CARectTransform>();
  EXPECT_EQ(atom.SendF("sizeDelta.x", 5), 0);
  EXPECT_TRUE(world.log().Contains(engine::LogLevel::Error, "CARectTransform on `plain` has no rectangle transform"));
}

// "rotate" adds to the present angle while "rotation" replaces it, and reads come back within one
// turn: 180 + 270 = 450 reads as 90, and -90 reads as 270.
TEST(CodeAtoms, TurningByNinetyTwiceGivesOneHundredEighty) {
  AtomWorld w;
  EXPECT_EQ(w.transform.SendF("rotate.z", 90), -1);
  EXPECT_EQ(w.transform.SendF("rotate.z", 90), -1);
  EXPECT_FLOAT_EQ(w.transform.GetF("ld.rotation.z"), 180);
  w.transform.SendF("rotate.z", 270);  // 450: read back within 0..360
  EXPECT_FLOAT_EQ(w.transform.GetF("ld.rotation.z"), 90);
  w.transform.SendF("rotation.z", -90);
  EXPECT_FLOAT_EQ(w.transform.GetF("ld.rotation.z"), 270);
  EXPECT_EQ(w.transform.GetF("ld.rotation.x"), 0);
  // Turns about the other axes cannot be made here: refused, not answered as done.
  for (const char* message : {"rotation.x", "rotate.y", "rotation.x.z"}) {
    EXPECT_EQ(w.transform.SendF(message, 30), 3) << message;
    EXPECT_TRUE(
        w.world.log().Contains(engine::LogLevel::Warning, std::string("Unexpected message `") + message + "` (3)"))
        << message;
  }
  // The refused messages must not have turned the object either, "rotation.x.z" included, although
  // it ends in z.
  EXPECT_FLOAT_EQ(w.transform.GetF("ld.rotation.z"), 270);
}

// The parent's scale of 2, 3, 4 separates local from world values. Local x is set to 1 and moved
// by 2, giving 3, which is 6 in the world. The world move of 6 along y is 6 / 3 = 2 locally, and a
// local z scale of 0.5 reads as 0.5 x 4 = 2.
TEST(CodeAtoms, ATransformAtomMovesScalesAndReadsWorldValues) {
  AtomWorld w;
  GameObject& parent = w.world.Create("parent");
  parent.transform().SetLocalScale({2, 3, 4});
  w.plain.transform().SetParent(&parent.transform(), false);
  w.transform.SendF("localPosition.x", 1);
  w.transform.SendF("localTranslate.x", 2);
  w.transform.SendF("translate.y", 6);
  w.transform.SendF("localScale.z", 0.5f);
  EXPECT_EQ(w.plain.transform().localPosition(), (Vector3{3, 2, 0}));
  EXPECT_FLOAT_EQ(w.transform.GetF("ld.position.x"), 6);
  EXPECT_FLOAT_EQ(w.transform.GetF("ld.lossyScale.z"), 2);
  parent.SetActive(false);
  // Only the parent was switched off, so the object's own flag is still true (1), while its state
  // in the hierarchy is false, answered as -1 because 0 stands for an unknown name.
  EXPECT_EQ(w.transform.GetI("gameObject.activeSelf"), 1);
  EXPECT_EQ(w.transform.GetI("gameObject.activeInHierarchy"), -1);
}

// The message of SendF and SendI is the number format itself: "F2" keeps two decimals and "D4"
// pads 42 to four digits. GetS returns the shown text whatever message it is given.
TEST(CodeAtoms, ATextAtomShowsMessagesAndFormattedNumbers) {
  TestWorld world;
  GameObject& label = world.Create("label");
  auto& text = label.AddComponent<engine::Text>();
  auto& atom = label.AddComponent<CAText>();
  atom.Send("hello");
  EXPECT_EQ(text.text(), "hello");
  EXPECT_EQ(atom.SendF("F2", 3.14159265f), -1);
  EXPECT_EQ(text.text(), "3.14");
  EXPECT_EQ(atom.SendI("D4", 42), -1);
  EXPECT_EQ(atom.GetS("ignored"), "0042");
  // The result is still -1, so a caller learns of the bad format only from the log.
  EXPECT_EQ(atom.SendF("D2", 1.5f), -1);  // a float cannot take "D": the text stays
  EXPECT_EQ(text.text(), "0042");
  EXPECT_TRUE(world.log().ContainsSubstring("takes whole numbers only"));

  GameObject& bare = world.Create("bare");
  auto& lost = bare.AddComponent<CAText>();
  lost.Send("x");
  EXPECT_EQ(lost.GetS(""), "");
  EXPECT_TRUE(world.log().Contains(engine::LogLevel::Error, "CAText on `bare`: no text component found"));
}

TEST(CodeAtoms, ASceneAtomLoadsByBuildIndexOrNameAndUnloadsTheRecordedScene) {
  TestWorld world;
  auto& loader = engine::SceneLoader::Current();
  // The order of registration gives the build index, from Zero at 0 to Three at 3; the messages
  // below rely on it.
  for (const char* name : {"Zero", "One", "Two", "Three"}) loader.Register(name, [] {});
  loader.LoadScene("Zero");
  auto& atom = world.Create("atom").AddComponent<CASceneManager>();
  // The atom is still used after "loadScene.One" has replaced the loaded scenes, so it has to
  // outlive them.
  engine::DontDestroyOnLoad(atom.gameObject());
  atom.Send("loadSceneAsync.3");
  atom.Send("loadSceneAsync.Two");
  // The asynchronous loads and unloads need frames to finish, so the list is read only after
  // stepping.
  world.StepFrames(3);
  std::vector<std::string> loaded;
  for (const auto& s : loader.loadedScenes()) loaded.push_back(s.name);
  EXPECT_EQ(loaded, (std::vector<std::string>{"Zero", "Three", "Two"}));

  loader.SetActiveScene(*loader.GetSceneByName("Three"));
  // Records the active scene, Three, which is the one "unloadCurrentScene" then removes;
  // "unloadScene.2" removes Two by its index, and Zero is left.
  atom.Send("recordScene");
  atom.Send("unloadCurrentScene");
  atom.Send("unloadScene.2");
  world.StepFrames(3);
  loaded.clear();
  for (const auto& s : loader.loadedScenes()) loaded.push_back(s.name);
  EXPECT_EQ(loaded, (std::vector<std::string>{"Zero"}));

  atom.Send("loadScene.One");
  // Checked without a step in between: the plain load takes effect at once.
  EXPECT_EQ(loader.activeScene().name, "One");
  atom.Send("loadScene");
  atom.Send("load.One");
  EXPECT_EQ(Warnings(world),
            (std::vector<std::string>{"Unexpected message `loadScene` (1)", "Unexpected message `load.One` (1)"}));
}

TEST(CodeAtoms, AnEventAtomFiresAGroupAtOnceAndAfterItsOffsets) {
  // Frames of 0.125 s, so the offset of 0.25 s has passed within the three frames stepped below.
  TestWorld world(0.125);
  auto& atom = world.Create("events").AddComponent<CAEventTrigger>();
  std::vector<std::string> fired;
  CAEventTrigger::EventGroup group{"show", {}};
  group.triggers.resize(3);
  group.triggers[0].offset = 0.25f;
  group.triggers[0].events.AddListener([&] { fired.push_back("late"); });
  group.triggers[1].events.AddListener([&] { fired.push_back("now"); });
  // An offset this close to zero counts as none and fires within Send, not on a later frame.
  group.triggers[2].offset = 0.0000001f;
  group.triggers[2].events.AddListener([&] { fired.push_back("also now"); });
  atom.eventGroups.push_back(std::move(group));
  atom.Send("show");
  // The late trigger comes first in the group, so this also shows that a waiting trigger does not
  // hold up those after it.
  EXPECT_EQ(fired, (std::vector<std::string>{"now", "also now"}));
  world.StepFrames(3);
  EXPECT_EQ(fired, (std::vector<std::string>{"now", "also now", "late"}));
  atom.Send("hide");
  EXPECT_EQ(Warnings(world), (std::vector<std::string>{"Event group `hide` not found."}));
  EXPECT_EQ(fired.size(), 3u);
}

TEST(CodeAtoms, AnEngineMessageAtomSendsAtEachMoment) {
  TestWorld world;
  // Created inactive, so that the message lists are filled in before the first enable happens.
  GameObject& o = world.Create("o", nullptr, false);
  auto& calc = o.AddComponent<CACalc>();
  // The segment loads n, adds one and stores it again, so n counts the calls, whichever moment
  // sent them.
  calc.segments.push_back(
      {"count", {{CACalc::Op::ldvar, 0, "n", {}}, {CACalc::Op::inc, 0, {}, {}}, {CACalc::Op::stvar, 0, "n", {}}}});
  calc.vars = {{"n", 0}};
  auto& atom = o.AddComponent<CAEngineMessage>();
  atom.onEnable = {{engine::Ref<CAComponent>(&calc), "call.count"}};
  atom.start = {{engine::Ref<CAComponent>(&calc), "call.count"}};
  atom.update = {{engine::Ref<CAComponent>(&calc), "call.count"}};
  atom.onDisable = {{engine::Ref<CAComponent>(&calc), "call.count"}};
  o.SetActive(true);  // enable
  EXPECT_EQ(calc.GetF("ldvar.n"), 1);
  world.StepFrames(2);  // start, then two updates
  // 1 from the enable, plus 1 for start and 2 for the updates, makes 4; start is sent once, not on
  // each frame.
  EXPECT_EQ(calc.GetF("ldvar.n"), 4);
  o.SetActive(false);
  EXPECT_EQ(calc.GetF("ldvar.n"), 5);
}

// The message text plays no part; the number sent becomes the progress between the two colours. At
// 0.5 the tint is red 0.5 and green 0.5 x 0.5 = 0.25.
TEST(CodeAtoms, TheThemeAtomTintsThroughTheMainMenu) {
  TestWorld world;
  std::vector<engine::Color> tints;
  MainMenuTheme::Current().setThemeColor = [&](engine::Color c) { tints.push_back(c); };
  auto& theme = world.Create("theme").AddComponent<GameThemeService>();
  theme.startColor = {0, 0, 0, 1};
  theme.endColor = {1, 0.5f, 0, 1};
  EXPECT_EQ(theme.SendF("any", 0.5f), -1);
  EXPECT_EQ(theme.SendF("any", 3), -1);
  theme.Send("again");
  ASSERT_EQ(tints.size(), 3u);
  EXPECT_EQ(tints[0].r, 0.5f);
  EXPECT_EQ(tints[0].g, 0.25f);
  EXPECT_EQ(tints[1].r, 1);
  EXPECT_EQ(tints[2].r, 1);
  // The tint stops at the end colour, but progress keeps the 3 as sent, and the plain Send tints
  // from it again.
  EXPECT_EQ(theme.progress, 3);
}

// The tween sends its progress to "call.show", where it lies on the stack beneath what the segment
// loads. At 0.25 the steps give 2000 - 1000 = 1000, then 1000 x 0.25 = 250, then 250 + 1000 =
// 1250, which goes to the text atom with the format "N0" and is shown as "1,250".
TEST(CodeAtoms, ATweenDrivesACalculatorThatWritesATextAtom) {
  TestWorld world(0.25);
  world.Create("manager").AddComponent<TweenManager>();
  GameObject& score = world.Create("score");
  auto& text = score.AddComponent<engine::Text>();
  auto& shown = score.AddComponent<CAText>();
  GameObject& counter = world.Create("counter");
  auto& calc = counter.AddComponent<CACalc>();
  using Op = CACalc::Op;
  // from + (to - from) x progress, shown without decimals.
  calc.segments.push_back({"show",
                           {{Op::ldvar, 0, "to", {}},
                            {Op::ldvar, 0, "from", {}},
                            {Op::sub, 0, {}, {}},
                            {Op::mul, 0, {}, {}},
                            {Op::ldvar, 0, "from", {}},
                            {Op::add, 0, {}, {}},
                            {Op::sendf, 0, "N0", engine::Ref<CAComponent>(&shown)},
                            {Op::ret, 0, {}, {}}}});
  // Both variables must be set before the tween plays, as the segment reads them on every call.
  calc.SendF("stvar.from", 1000);
  calc.SendF("stvar.to", 2000);
  auto& tween = counter.AddComponent<TweenInfo>();
  tween.tweenType = TweenInfo::TweenType::CAComponent;
  tween.targetComponent = &calc;
  tween.caMessage = "call.show";
  tween.duration = 1;
  tween.Play();
  // One frame of 0.25 s is a quarter of the duration of 1.
  world.Step();
  EXPECT_EQ(text.text(), "1,250");
  // Four more frames go one past the end, so the text must stop at the target and not run beyond
  // it.
  world.StepFrames(4);
  EXPECT_EQ(text.text(), "2,000");
  // Every call has to use up its progress and its working values, or the stack would grow with
  // each frame of the tween.
  EXPECT_TRUE(calc.stack.empty());
}

}  // namespace
}  // namespace qylvane
