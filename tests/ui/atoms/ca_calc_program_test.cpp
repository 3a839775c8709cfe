/*
 * Loads calculator programs from JSON text into a CACalc and runs them by message. ProgramWorld
 * supplies the calculator and the atoms, and its lookup turns the atom names found in a program
 * into those components. After a load, SendF messages set variables and call segments, and the
 * tests compare the answer with what reached the text or the badge's scale. Loading has to come
 * before the first run, because a calculator that has run refuses another program.
 */
#include "ui/atoms/ca_calc_program.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/scene/method_registry.h"
#include "engine/scene/method_registry_json.h"
#include "engine/testing/test_world.h"
#include "engine/ui/text.h"
#include "ui/atoms/atom_methods.h"
#include "ui/atoms/ca_text.h"
#include "ui/atoms/ca_transform.h"

namespace qylvane {
namespace {

using engine::testing::TestWorld;

// A file that cannot be opened gives an empty string rather than an error here, so callers assert
// that Load succeeded.
std::string DemoProgram(const std::string& name) {
  std::ifstream file(std::filesystem::path(QV_SOURCE_DIR) / "content" / "programs" / (name + ".json"));
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// A calculator, a text atom named "score" / "label" and a transform atom named "badge".
struct ProgramWorld {
  TestWorld world;
  CACalc& calc = world.Create("calc").AddComponent<CACalc>();
  engine::GameObject& shown = world.Create("shown");
  engine::Text& text = shown.AddComponent<engine::Text>();
  CAText& textAtom = shown.AddComponent<CAText>();
  engine::GameObject& badge = world.Create("badge");
  CATransform& badgeAtom = badge.AddComponent<CATransform>();
  // Captures `this`, so a ProgramWorld must stay where it was built. Two names share the text
  // atom, and the null for an unlisted name is what makes Load report `no atom named`.
  CACalcProgram::AtomLookup lookup = [this](std::string_view name) -> CAComponent* {
    if (name == "score" || name == "label") return &textAtom;
    if (name == "badge") return &badgeAtom;
    if (name == "calc") return &calc;
    return nullptr;
  };
};

TEST(CACalcProgram, TheDemoProgramsRun) {
  {
    ProgramWorld w;
    auto loaded = CACalcProgram::Load(w.calc, DemoProgram("score_counter"), w.lookup);
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    w.calc.SendF("stvar.from", 998000);
    w.calc.SendF("stvar.to", 1000000);
    // Halfway from 998,000 to 1,000,000: 998000 + 0.5 x 2000 = 999000. The answer is the plain
    // number, while the text gets group separators.
    EXPECT_EQ(w.calc.SendF("call.show", 0.5f), 999000);
    EXPECT_EQ(w.text.text(), "999,000");
  }
  {
    ProgramWorld w;
    ASSERT_TRUE(CACalcProgram::Load(w.calc, DemoProgram("pulse"), w.lookup).ok());
    EXPECT_NEAR(w.calc.SendF("call.beat", 0.5f), 1.2f, 1e-5f);
    EXPECT_NEAR(w.badge.transform().localScale().x, 1.2f, 1e-5f);
    EXPECT_NEAR(w.badge.transform().localScale().y, 1.2f, 1e-5f);
  }
  {
    struct Case {
      float rate;
      int stars;
    };
    const Case cases[] = {{0.3f, 0}, {0.6f, 1}, {0.95f, 4}, {1.2f, 7}};
    for (const Case& c : cases) {
      // A new world for each rate, since Load fails on a calculator that has already run.
      ProgramWorld w;
      ASSERT_TRUE(CACalcProgram::Load(w.calc, DemoProgram("stars"), w.lookup).ok());
      EXPECT_EQ(w.calc.SendF("call.count", c.rate), c.stars) << c.rate;
      EXPECT_EQ(w.text.text(), std::to_string(c.stars)) << c.rate;
    }
  }
}

TEST(CACalcProgram, TextsThatAreNotProgramsFailAndLeaveTheCalculator) {
  struct Case {
    const char* json;
    const char* error;
  };
  const Case cases[] = {
      {"{", "calculator program"},
      {"[]", "not a JSON object"},
      {R"({"vars": 3})", "`vars` is not a list"},
      {R"({"vars": [{"name": 1}]})", "`name` is not a text"},
      {R"({"segments": [{"name": "a", "operations": [{"op": "push"}]}]})", "no operation `push`"},
      {R"({"segments": [{"name": "a", "operations": [{"argf": 1}]}]})", "has no `op`"},
      {R"({"segments": [{"name": "a", "operations": [{"op": 99999999999}]}]})", "out of range"},
      {R"({"segments": [{"name": "a", "operations": [{"op": "imm", "argf": "1"}]}]})", "`argf` is not a number"},
      {R"({"segments": [{"name": "a", "operations": [{"op": "send", "argc": "nobody"}]}]})", "no atom named `nobody`"},
  };
  for (const Case& c : cases) {
    ProgramWorld w;
    // Put in before the load, so that a failed load that cleared or extended the segments would
    // show.
    w.calc.segments.push_back({"kept", {}});
    auto loaded = CACalcProgram::Load(w.calc, c.json, w.lookup);
    ASSERT_FALSE(loaded.ok()) << c.json;
    EXPECT_NE(loaded.error().find(c.error), std::string::npos) << loaded.error();
    ASSERT_EQ(w.calc.segments.size(), 1u);
    EXPECT_EQ(w.calc.segments[0].name, "kept");
  }
  ProgramWorld w;
  // `op` may be a number as well as a name. The segment has no `ret` of its own and still answers
  // 2.
  ASSERT_TRUE(
      CACalcProgram::Load(w.calc, R"({"segments": [{"name": "a", "operations": [{"op": 36, "argf": 2}]}]})", w.lookup)
          .ok());
  EXPECT_EQ(*w.calc.Run("a"), 2);
  EXPECT_FALSE(CACalcProgram::Load(w.calc, "{}", w.lookup).ok());  // it has run
}

TEST(AtomMethods, StoredCallsReachAtomsByName) {
  ProgramWorld w;
  AtomMethods::EnsureRegistered();
  // The second call checks that registering again does no harm.
  AtomMethods::EnsureRegistered();
  ASSERT_TRUE(CACalcProgram::Load(w.calc, DemoProgram("score_counter"), w.lookup).ok());
  w.calc.SendF("stvar.to", 40);
  auto document = engine::ParseJsonDocument(R"({"target": "calc", "method": "Send", "string": "call.show"})");
  ASSERT_TRUE(document.ok());
  engine::ComponentLookup lookup = [&](std::string_view name) -> engine::Component* { return w.lookup(name); };
  auto call = engine::ReadPersistentCall(*document, lookup);
  ASSERT_TRUE(call.ok()) << call.error();
  // The stored call uses Send, which carries no number, so the argument has to be on the stack
  // first. With `to` at 40 and `from` left at its start value of 0, the text becomes 0.25 x 40 =
  // 10.
  w.calc.SendF("pusharg", 0.25f);
  auto bound = engine::MethodRegistry::Current().Bind(*call);
  ASSERT_TRUE(bound.ok()) << bound.error();
  (*bound)();
  EXPECT_EQ(w.text.text(), "10");
}

}  // namespace
}  // namespace qylvane
