/*
 * Checks how configured conditions are evaluated, from reading a value to the verdict of a whole
 * group. Small builders make values from literals, saved keys or outside services; Compare joins
 * two of them into a condition and Group arranges conditions as an OR of all-of groups. The
 * fixture plugs in fake services whose answers a test can change midway. Further tests cover what
 * evaluation rests on: placeholder expansion in keys with its pass and size limits, number
 * parsing, and a saver component that must write the same per-user key that a condition reads.
 */
#include "ui/conditions/condition_group.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/save/save_management.h"
#include "core/text/language_source.h"
#include "engine/testing/test_world.h"
#include "ui/conditions/bool_saver.h"
#include "ui/conditions/ui_game_services.h"

namespace {

using engine::testing::TestWorld;
using qylvane::BoolSaver;
using qylvane::ConditionGroup;
using qylvane::SaveManagement;
using qylvane::UIGameServices;
using Value = ConditionGroup::ConditionValue;
using Source = Value::SourceType;
using Op = ConditionGroup::Condition::ConditionType;

Value Bool(bool b) {
  Value v;
  v.sourceType = Source::BooleanValue;
  v.booleanValue = b;
  return v;
}
Value Number(float n) {
  Value v;
  v.sourceType = Source::NumberValue;
  v.numberValue = n;
  return v;
}
Value Text(std::string s) {
  Value v;
  v.sourceType = Source::StringValue;
  v.stringValue = std::move(s);
  return v;
}
Value FromKey(Source source, std::string key) {
  Value v;
  v.sourceType = source;
  v.key = std::move(key);
  return v;
}
// Takes a bare number so that a test can also pass sources with no meaning, such as 99 or -1.
Value OfSource(int source) {
  Value v;
  v.sourceType = static_cast<Source>(source);
  return v;
}

ConditionGroup::Condition Compare(Value a, Op op, Value b, bool revert = false) {
  ConditionGroup::Condition c;
  c.value = std::move(a);
  c.type = op;
  c.value2 = std::move(b);
  c.revertResult = revert;
  return c;
}

ConditionGroup Group(bool enabled, std::vector<std::vector<ConditionGroup::Condition>> anyOf,
                     std::vector<bool> revert = {}) {
  ConditionGroup g;
  g.enabled = enabled;
  for (size_t i = 0; i < anyOf.size(); ++i) {
    ConditionGroup::ConditionGroupAll all;
    all.allConditionOf = std::move(anyOf[i]);
    all.revertResult = i < revert.size() && revert[i];
    g.anyConditionOf.push_back(std::move(all));
  }
  return g;
}

class ConditionGroupTest : public ::testing::Test {
 protected:
  TestWorld world;
  // Members initialise in declaration order, so both Current() calls run after `world` is built;
  // keep `world` first.
  SaveManagement& save = SaveManagement::Current();
  UIGameServices& services = UIGameServices::Current();
  std::optional<std::string> user;
  std::vector<std::string> featuresAsked;

  void SetUp() override {
    // Reads `user` at each call, so a test can change the user midway without setting the service
    // again.
    services.userId = [this] { return user; };
    services.ownedProduct = [](int32_t id) { return id == 7; };
    services.featureRequiredBySDK = [this](const std::string& f) {
      featuresAsked.push_back(f);
      return f == "share";
    };
  }
};

struct VerdictCase {
  const char* name;
  Value a;
  Op op;
  Value b;
  bool expected;
};

TEST_F(ConditionGroupTest, ComparisonsGiveTheirVerdictAcrossTypesAndSources) {
  save.SaveFloat("score", 12.5f);
  save.SaveString("nick", "Rin");
  save.SaveBool("seen", true);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Saved sources hold only a key, so the three saves above must come before the loop that
  // evaluates the rows. A boolean on the left compares by truth, so true equals the text "no"; a
  // number meets a text by parsing it, so 3 equals "3.0" but not "three".
  const std::vector<VerdictCase> cases = {
      {"true is true", Bool(true), Op::IsTrue, {}, true},
      {"number 0 is not true", Number(0), Op::IsTrue, {}, false},
      {"non-empty text is true", Text("x"), Op::IsTrue, {}, true},
      {"empty text is not true", Text(""), Op::IsTrue, {}, false},
      {"unknown source is not true", OfSource(99), Op::IsTrue, {}, false},
      {"saved bool reads the store", FromKey(Source::SavedBool, "seen"), Op::IsTrue, {}, true},
      {"number 3 equals text 3.0", Number(3), Op::Equals, Text("3.0"), true},
      {"text 3.0 equals number 3", Text("3.0"), Op::Equals, Number(3), true},
      {"number 3 does not equal text three", Number(3), Op::Equals, Text("three"), false},
      {"true equals any non-empty text", Bool(true), Op::Equals, Text("no"), true},
      {"false equals number 0", Bool(false), Op::Equals, Number(0), true},
      {"false does not equal number 2", Bool(false), Op::Equals, Number(2), false},
      {"texts compare ordinally", Text("abc"), Op::Equals, Text("ABC"), false},
      {"two unknowns are never equal", OfSource(13), Op::Equals, OfSource(-1), false},
      {"saved number equals its value", FromKey(Source::SavedNumber, "score"), Op::Equals, Number(12.5f), true},
      {"saved string equals a literal", FromKey(Source::SavedString, "nick"), Op::Equals, Text("Rin"), true},
      {"absent number key reads 0", FromKey(Source::SavedNumber, "absent"), Op::GreaterThan, Number(-1), true},
      {"grouped text is parsed", Text(" 1,000.5 "), Op::GreaterThan, Number(1000), true},
      {"unparsable text orders false", Text("abc"), Op::LessThan, Number(5), false},
      {"unparsable right side orders false", Number(1), Op::LessThanOrEquals, Text("1..0"), false},
      {"a boolean orders as 1", Bool(true), Op::GreaterThanOrEquals, Number(1), true},
      {"NaN orders false", Number(nan), Op::LessThan, Number(1), false},
      {"NaN text orders false", Text("NaN"), Op::GreaterThanOrEquals, Number(0), false},
      {"equal numbers are not greater", Number(2), Op::GreaterThan, Number(2), false},
      {"a boolean starts with True", Bool(true), Op::StartsWith, Text("Tr"), true},
      {"false reads False", Bool(false), Op::EndsWith, Text("alse"), true},
      {"a number reads its shortest text", Number(0.5f), Op::StartsWith, Text("0.5"), true},
      {"an empty prefix always starts", Text("abc"), Op::StartsWith, Text(""), true},
      {"a longer suffix does not end", Text("bc"), Op::EndsWith, Text("abc"), false},
      {"contains is ordinal", Text("Hello"), Op::Contains, Text("ell"), true},
      {"contains is case-sensitive", Text("Hello"), Op::Contains, Text("ELL"), false},
      {"an unknown comparison is false", Bool(true), static_cast<Op>(9), Bool(true), false},
      {"a product not owned", OfSource(6), Op::IsTrue, {}, false},
  };
  for (const VerdictCase& c : cases) {
    EXPECT_EQ(Compare(c.a, c.op, c.b).IsMatched(), c.expected) << c.name;
    // Inversion flips the final verdict, including the false given for operands that cannot be
    // ordered: "abc" < 5 is false, so its inverted form is true. Inverting LessThan is therefore
    // not the same as asking GreaterThanOrEquals.
    EXPECT_EQ(Compare(c.a, c.op, c.b, true).IsMatched(), !c.expected) << c.name << " (inverted)";
  }
  Value owned = OfSource(6);
  owned.productId = 7;
  EXPECT_TRUE(Compare(owned, Op::IsTrue, {}).IsMatched());
}

TEST_F(ConditionGroupTest, GroupsAreAnOrOfAllOfGroupsWithTheirOwnInversion) {
  const auto yes = Compare(Bool(true), Op::IsTrue, {});
  const auto no = Compare(Bool(false), Op::IsTrue, {});
  struct Case {
    const char* name;
    ConditionGroup group;
    bool expected;
  };
  // Inversion applies to each all-of group before the groups are joined: {yes, no} fails, is
  // inverted and so matches. An all-of group without conditions holds, as nothing in it fails,
  // whereas an enabled group with no all-of group has nothing to match and is false.
  const std::vector<Case> cases = {
      {"disabled, whatever it holds", Group(false, {{yes}}), false},
      {"enabled with no all-of group", Group(true, {}), false},
      {"an all-of group with no condition", Group(true, {{}}), true},
      {"an empty all-of group inverted", Group(true, {{}}, {true}), false},
      {"all must hold", Group(true, {{yes, no}}), false},
      {"any all-of group suffices", Group(true, {{no}, {yes, yes}}), true},
      {"an inverted failing group matches", Group(true, {{yes, no}}, {true}), true},
      {"an inverted holding group does not", Group(true, {{yes}}, {true}), false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.group.IsMatched(), c.expected) << c.name;
  EXPECT_FALSE(Group(false, {}).Enabled());
}

TEST_F(ConditionGroupTest, SourcesOutsideTheScreenReadNeutralValuesUntilTheirServicesAnswer) {
  const Value disc = OfSource(10);
  const Value song = OfSource(11);
  const Value record = OfSource(12);
  // A Value holds the source, not a result, so these same constants give the new answers once the
  // services are set below.
  EXPECT_EQ(disc.StringValue(), "");
  EXPECT_EQ(song.StringValue(), "");
  EXPECT_FALSE(record.BooleanValue());
  services.currentDisc = [] { return std::string("Chapter 2"); };
  services.currentSelectedSong = [] { return std::string("lv.aurora"); };
  services.lastGameRecordOpened = [] { return true; };
  EXPECT_TRUE(Compare(disc, Op::Equals, Text("Chapter 2")).IsMatched());
  EXPECT_TRUE(Compare(song, Op::StartsWith, Text("lv.")).IsMatched());
  EXPECT_TRUE(Compare(record, Op::IsTrue, {}).IsMatched());

  qylvane::LanguageSource::Current().SetSource([] { return qylvane::SystemLanguage::Japanese; });
  EXPECT_TRUE(Compare(OfSource(8), Op::Equals, Text("ja")).IsMatched());
}

TEST_F(ConditionGroupTest, AFeatureNameIsAskedForAsWrittenWithoutExpansion) {
  // If the name were expanded, "{name}" would turn into "share" and the answer would be true; the
  // recorded names show that it was passed on unchanged.
  save.SaveString("name", "share");
  EXPECT_FALSE(FromKey(Source::FeatureRequired, "{name}").BooleanValue());
  EXPECT_TRUE(FromKey(Source::FeatureRequired, "share").BooleanValue());
  EXPECT_EQ(featuresAsked, (std::vector<std::string>{"{name}", "share"}));
  // Calling an empty std::function throws, so the missing service has to be noticed first and read
  // as false.
  services.featureRequiredBySDK = nullptr;  // no SDK yet
  EXPECT_FALSE(FromKey(Source::FeatureRequired, "share").BooleanValue());
}

TEST_F(ConditionGroupTest, PlaceholdersExpandInPassesInsideOut) {
  user = "u42";
  save.SaveString("inner", "outer");
  save.SaveString("outer", "done");
  save.SaveString("greeting", "hi {uid}");
  // Each pass replaces the innermost placeholders and the next pass works on the result, so
  // "{greeting}!" becomes "hi {uid}!" and then "hi u42!". A replacement is looked up again only if
  // it ends up inside braces: in the last row {inner} stops at "outer", although that is a saved
  // key too. "{UID}" counts as an absent key, hence the empty result.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"seen_{uid}", "seen_u42"},
      {"{{inner}}", "done"},               // {inner} -> outer, then {outer} -> done
      {"{greeting}!", "hi u42!"},          // a stored string with a placeholder of its own
      {"{absent}x", "x"},                  // an absent key reads empty
      {"{}", "{}"},                        // empty braces are no placeholder
      {"{UID}", ""},                       // the name is case-sensitive
      {"a{uid}b{inner}c", "au42bouterc"},  // all matches of one pass at once
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(ConditionGroup::ProcessString(text), expected) << text;
  user.reset();
  EXPECT_EQ(ConditionGroup::ProcessString("seen_{uid}"), "seen_");
  services.userId = nullptr;
  EXPECT_EQ(ConditionGroup::ProcessString("seen_{uid}"), "seen_");
}

TEST_F(ConditionGroupTest, ExpansionStopsAfterSixteenPassesOnASelfReferencingValue) {
  save.SaveString("loop", "{loop}");
  EXPECT_EQ(ConditionGroup::ProcessString("{loop}"), "{loop}");
  EXPECT_TRUE(world.log().ContainsSubstring("after 16 passes"));

  // A chain k1 -> k2 -> ... : sixteen links need exactly the sixteen passes, seventeen leave one.
  for (int i = 1; i <= 17; ++i) save.SaveString("k" + std::to_string(i), "{k" + std::to_string(i + 1) + "}");
  // Overwrites the link to k17. Pass 1 turns {k1} into {k2}, pass 15 reaches {k16} and pass 16
  // gives "end". With k16 linked on again below, a seventeenth pass would be needed, so the
  // placeholder stays in the text.
  save.SaveString("k16", "end");
  EXPECT_EQ(ConditionGroup::ProcessString("{k1}"), "end");
  save.SaveString("k16", "{k17}");
  save.SaveString("k17", "end");
  EXPECT_EQ(ConditionGroup::ProcessString("{k1}"), "{k17}");
}

TEST_F(ConditionGroupTest, AStoredStringHoldingItselfTwiceStopsAtTheSizeBound) {
  save.SaveString("a", "{a}{a}{a}");
  // Each pass triples the text: eight passes make 59,049 bytes, a ninth would pass the bound.
  const std::string expanded = ConditionGroup::ProcessString("{a}{a}{a}");
  // The text starts at 9 bytes, so eight passes give 9 × 3^8 = 59,049, and a ninth would give
  // 177,147. The pass that would exceed the bound is dropped whole, so the result is not cut off
  // inside a placeholder.
  EXPECT_EQ(expanded.size(), 59049u);
  EXPECT_LE(expanded.size(), ConditionGroup::kMaxExpandedBytes);
  EXPECT_TRUE(world.log().ContainsSubstring("more than 65536 bytes"));
  // One stored string longer than the bound is not put in either.
  save.SaveString("huge", std::string(ConditionGroup::kMaxExpandedBytes + 1, 'x'));
  EXPECT_EQ(ConditionGroup::ProcessString("key_{huge}"), "key_{huge}");
}

TEST_F(ConditionGroupTest, LongNamesAndLongRunsOfBracesExpandInOneScan) {
  const std::string name(40000, 'n');
  save.SaveString(name, "found");
  struct Case {
    std::string text;
    std::string expected;
  };
  // At 40,000 characters, a scan that starts over at every brace would take hundreds of millions
  // of steps. The fifth text is 80,002 bytes, over the expansion bound, yet comes back whole: its
  // innermost pair is the empty "{}", so nothing is replaced.
  const Case cases[] = {
      {"{" + name + "}", "found"},
      {"{" + name, "{" + name},
      {std::string(40000, '{') + "x}", std::string(39999, '{')},  // the last brace opens the placeholder
      {std::string(40000, '}'), std::string(40000, '}')},
      {"{" + std::string(40000, '{') + "}" + std::string(40000, '}'),
       "{" + std::string(40000, '{') + "}" + std::string(40000, '}')},
      {"{a{b}c}", ""},  // inside out: "{b}" reads empty, then so does "{ac}"
  };
  for (const Case& c : cases) {
    const std::string expanded = ConditionGroup::ProcessString(c.text);
    // EXPECT_EQ would print both long strings on a failure; this message shows 20 characters of
    // each.
    EXPECT_TRUE(expanded == c.expected) << c.text.substr(0, 20) << "... gave " << expanded.substr(0, 20);
  }
}

TEST_F(ConditionGroupTest, NumbersParseInTheInvariantFormOnly) {
  const float inf = std::numeric_limits<float>::infinity();
  // A comma after a digit is skipped without regard to groups of three, so "1,5" is 15, but ",5"
  // fails for want of a digit before it. "1e39" exceeds the largest float, about 3.4e38, and
  // becomes infinity instead of a failure.
  const std::vector<std::pair<std::string, std::optional<float>>> cases = {
      {"1.5", 1.5f},          {" -3e2 ", -300.0f},   {"+.5", 0.5f},          {"1,000.25", 1000.25f},
      {"5.", 5.0f},           {"Infinity", inf},     {"-Infinity", -inf},    {"1e39", inf},
      {"1,5", 15.0f},         {"", std::nullopt},    {"abc", std::nullopt},  {"1.2.3", std::nullopt},
      {"1e", std::nullopt},   {",5", std::nullopt},  {"0x10", std::nullopt}, {"inf", std::nullopt},
      {"1.5f", std::nullopt}, {"- 1", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(ConditionGroup::ParseNumber(text), expected) << text;
  // NaN differs from itself, so an equality row in the table could not pass.
  EXPECT_TRUE(std::isnan(*ConditionGroup::ParseNumber("NaN")));
  EXPECT_EQ(ConditionGroup::NumberText(2.0f), "2");
  EXPECT_EQ(ConditionGroup::NumberText(-inf), "-Infinity");
}

TEST_F(ConditionGroupTest, ABoolSaverMarksAFlagThatTheSameUsersConditionReadsAndNoOtherUsers) {
  // The key keeps its placeholder and is expanded at each evaluation, so this one group follows
  // `user` from alice to bob.
  const ConditionGroup seen = Group(true, {{Compare(FromKey(Source::SavedBool, "banner.seen_{uid}"), Op::IsTrue, {})}});
  user = "alice";
  EXPECT_FALSE(seen.IsMatched());

  // Created inactive so that key and value are set before the saver is enabled; it saves once
  // activated, with {uid} expanded for the user of that moment.
  auto& object = world.Create("saver", nullptr, false);
  auto& saver = object.AddComponent<BoolSaver>();
  saver.key = "banner.seen_{uid}";
  saver.value = true;
  object.SetActive(true);
  world.Step();
  EXPECT_TRUE(save.HasKey("banner.seen_alice"));
  EXPECT_TRUE(seen.IsMatched());

  user = "bob";
  EXPECT_FALSE(seen.IsMatched());
  // Tells an absent key from one saved as false: nothing was stored under bob's key at all.
  EXPECT_FALSE(Compare(FromKey(Source::WhetherHasSaveKey, "banner.seen_{uid}"), Op::IsTrue, {}).IsMatched());
}

}  // namespace
