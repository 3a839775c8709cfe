/*
 * Covers the way from table text to displayed text. LoadText() splits a table into lines, resolves
 * escapes and compiles templates, and stores one entry per key: either a finished text or a getter
 * that builds it from arguments. The lookups then return the text, format it when arguments are
 * given, or fall back. Broken lines and formats show up as log lines, which the tests read from
 * the world. A second group checks how language and locale names are mapped.
 */
#include "core/text/multi_language_service.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text/language_source.h"
#include "engine/testing/test_world.h"

namespace qylvane {
namespace {

using Service = MultiLanguageService;

class MultiLanguageServiceTest : public testing::Test {
 protected:
  std::optional<std::string> Text(std::string_view key) { return Service::GetText(key); }
  engine::testing::TestWorld world;
};

// An empty optional in text means that the key must not be defined at all, which differs from
// being defined as the empty text.
struct LineCase {
  const char* name;
  const char* table;
  const char* key;
  std::optional<std::string> text;
};

// Spaces before the equals sign do not belong to the key, but those after it stay in the value,
// trailing ones included. In the ordered escapes, removing {NOTEXT} leaves a new "{NL}", which
// stays as written because the line feed pass is already over.
TEST_F(MultiLanguageServiceTest, TableLinesAreReadByTheFileRules) {
  const LineCase cases[] = {
      {"comment after leading spaces", "  # a=b\n", "  # a", std::nullopt},
      {"comment key is not defined", "  # a=b\n", "# a", std::nullopt},
      {"spaces around the equals sign", "key = word \n", "key", " word "},
      {"carriage returns vanish", "a=one\r\nb=tw\ro\r\n", "b", "two"},
      {"leading tabs go", "\t\tindented=yes", "indented", "yes"},
      {"second equals sign stays in the value", "k=a=b", "k", "a=b"},
      {"line without equals sign", "just words\nk=v", "just words", std::nullopt},
      {"line feed escape", "two=first{NL}second", "two", "first\nsecond"},
      {"plus escape before a digit", "plus={+}5", "plus", "+5"},
      {"only NOTEXT is the empty text", "none={NOTEXT}", "none", ""},
      // {NL} first, then {+}, then {NOTEXT}: a "+" written by the escape cannot make a new escape.
      {"escapes apply in order", "order={N{NOTEXT}L}{+}", "order", "{NL}+"},
      {"later definition wins", "dup=first\ndup=second", "dup", "second"},
      {"last line needs no line break", "a=1\nlast=end", "last", "end"},
  };
  for (const LineCase& c : cases) {
    // A new world for each case becomes the current one, so no key from an earlier table can
    // satisfy a later check.
    engine::testing::TestWorld fresh;
    Service::LoadText(c.table);
    // A missing key also reads as the empty text, so only the contains() check below tells it from
    // {NOTEXT}.
    EXPECT_EQ(Text(c.key), c.key[0] ? std::optional<std::string>(c.text.value_or("")) : std::string()) << c.name;
    EXPECT_EQ(Service::Current().texts().contains(c.key), c.text.has_value()) << c.name;
  }
}

// The entry is stored, but a lookup with the empty key returns the empty text before any fallback
// is considered.
TEST_F(MultiLanguageServiceTest, ALineBeginningWithEqualsDefinesTheEmptyKeyWhichIsNeverReturned) {
  Service::LoadText("=hidden");
  EXPECT_TRUE(Service::Current().texts().contains(""));
  EXPECT_EQ(Service::GetText("", "fallback"), "");
}

TEST_F(MultiLanguageServiceTest, LaterLoadsOverrideEarlierOnesAndKeepTheRest) {
  Service::LoadText("a=en a\nb=en b");
  Service::LoadText("b=ja b");
  EXPECT_EQ(Text("a"), "en a");
  EXPECT_EQ(Text("b"), "ja b");
}

TEST_F(MultiLanguageServiceTest, MissingKeysShowThemselvesOnlyWithARollback) {
  EXPECT_EQ(Service::GetLocaleText("no.such"), "");
  EXPECT_EQ(Service::GetLocaleText("no.such", "no.such"), "no.such");
  EXPECT_EQ(Service::GetText("", "x"), "");
}

// Without arguments the text is not parsed as a format, so a stray brace is harmless and
// placeholders stay visible.
TEST_F(MultiLanguageServiceTest, PlainTextsAreFormattedOnlyWhenArgumentsAreGiven) {
  Service::LoadText("hello=Hi {0}, you have {1:D2} letters\nbraces=a {stray");
  EXPECT_EQ(Service::FormatLocaleText("hello", {"Ann", 7}), "Hi Ann, you have 07 letters");
  EXPECT_EQ(Service::GetLocaleText("hello"), "Hi {0}, you have {1:D2} letters");
  EXPECT_EQ(Service::GetLocaleText("braces"), "a {stray");
}

// The failure is not passed to the caller: the unformatted text is returned, placeholders
// included, and the log names the key.
TEST_F(MultiLanguageServiceTest, ABadFormatOrAMissingArgumentGivesTheTextAsWrittenAndALogLine) {
  Service::LoadText("braces=a {stray\ntwo=({0}, {1})");
  EXPECT_EQ(Service::FormatLocaleText("braces", {1}), "a {stray");
  EXPECT_TRUE(world.log().ContainsSubstring("Locale text 'braces' is not a valid format"));
  EXPECT_EQ(Service::FormatLocaleText("two", {1}), "({0}, {1})");
  EXPECT_TRUE(world.log().ContainsSubstring("Locale text 'two' is not a valid format: argument 1 asked for, 1 given"));
}

// A value starting with {AF:...} is a template whose argument names stand before the closing
// brace. Without names it has a fixed result, so it is stored as plain text and needs no getter.
TEST_F(MultiLanguageServiceTest, TemplatesFoldToConstantsOrBuildFromTheirArguments) {
  Service::LoadText("greet={AF:name}Hi{name? {name}}!\nconst={AF:}Fixed{NL}text\nhash={AF:n}#{n}");
  const auto& greet = Service::Current().texts().at("greet");
  EXPECT_FALSE(greet.text.has_value());
  EXPECT_TRUE(static_cast<bool>(greet.getter));
  EXPECT_EQ(Service::FormatLocaleText("greet", {"Ann"}), "Hi Ann!");
  // The empty optional is particular to this case: a missing key gives the empty text instead.
  // GetLocaleText() turns both into an empty string.
  EXPECT_EQ(Service::GetText("greet"), std::nullopt) << "a template needing arguments has no text without them";
  EXPECT_EQ(Service::GetLocaleText("greet"), "");
  const auto& constant = Service::Current().texts().at("const");
  EXPECT_EQ(constant.text, "Fixed\ntext") << "folded by the template's own line-feed form";
  EXPECT_FALSE(static_cast<bool>(constant.getter));
}

// The key is still defined, so it hides any rollback, and the lines after it are read as usual.
TEST_F(MultiLanguageServiceTest, ATemplateThatDoesNotCompileDefinesTheEmptyTextWithOneLogLine) {
  Service::LoadText("bad={AF:n}oops {missing}\nnext=ok");
  EXPECT_EQ(Text("bad"), "");
  EXPECT_EQ(Service::FormatLocaleText("bad", {3}), "");
  EXPECT_EQ(Service::GetLocaleText("bad", "bad"), "") << "the key is defined, so its rollback is not shown";
  EXPECT_TRUE(world.log().ContainsSubstring("Locale text 'bad' does not compile"));
  EXPECT_EQ(world.log().Count(engine::LogLevel::Error), 1u) << "logged when loaded, not when looked up";
  EXPECT_EQ(Text("next"), "ok");
}

// Unlike a template that fails to compile, this line defines nothing: "open" keeps its earlier
// text and "fresh" stays undefined. The search for the brace ends with the line, so "next" is not
// swallowed.
TEST_F(MultiLanguageServiceTest, ATemplateWithNoBraceAfterItsNamesIsSkippedAndKeepsTheEarlierDefinition) {
  Service::LoadText("open=Open");
  Service::LoadText("open={AF:n no brace\nfresh={AF:n\nnext=ok");
  EXPECT_EQ(Text("open"), "Open");
  EXPECT_FALSE(Service::Current().texts().contains("fresh"));
  EXPECT_EQ(Service::GetLocaleText("fresh"), "");
  EXPECT_TRUE(world.log().ContainsSubstring("Locale text 'open' is not a template"));
  EXPECT_EQ(Text("next"), "ok");
}

TEST_F(MultiLanguageServiceTest, ATemplateGivenTooFewArgumentsShowsTheEmptyTextAndLogsOncePerKey) {
  Service::LoadText("pair={AF:a,b}{a} and {b}\ncount={AF:n,s}{n>1?items;item}{s}");
  EXPECT_EQ(Service::FormatLocaleText("pair", {"x", "y"}), "x and y");
  // Six failing lookups over two keys must leave two log lines, since a text shown every frame
  // would otherwise flood the log.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Service::FormatLocaleText("pair", {"x"}), "");
    EXPECT_EQ(Service::GetText("count", {}, std::vector<TextValue>{2}), "");
  }
  EXPECT_TRUE(world.log().ContainsSubstring("Locale text 'pair' could not be built from 1 arguments"));
  EXPECT_TRUE(world.log().ContainsSubstring("Locale text 'count' could not be built from 1 arguments"));
  // Errors and warnings are added up, so the check does not depend on the level used.
  EXPECT_EQ(world.log().Count(engine::LogLevel::Error) + world.log().Count(engine::LogLevel::Warning), 2u)
      << "one line per key, however often it is asked for";
  // An earlier failure does not disable the key. Here 2 > 1 picks "items", and the second argument
  // adds "!".
  EXPECT_EQ(Service::FormatLocaleText("count", {2, "!"}), "items!") << "enough arguments still build the text";
}

// Plain Chinese counts as simplified here, unlike in MultiLanguageImage, which compares the
// language exactly. Languages without a table of their own get English.
TEST_F(MultiLanguageServiceTest, TheLanguageIdFollowsTheReportedLanguage) {
  const std::pair<SystemLanguage, const char*> cases[] = {
      {SystemLanguage::Chinese, "zh-Hans"},
      {SystemLanguage::ChineseSimplified, "zh-Hans"},
      {SystemLanguage::ChineseTraditional, "zh-Hant"},
      {SystemLanguage::Japanese, "ja"},
      {SystemLanguage::English, "en"},
      {SystemLanguage::Korean, "en"},
      {SystemLanguage::Unknown, "en"},
  };
  for (const auto& [language, id] : cases) {
    // Copies the language into the lambda, so the source does not depend on the loop variable.
    LanguageSource::Current().SetSource([language = language] { return language; });
    EXPECT_EQ(Service::LanguageId(), id) << SystemLanguageName(language);
  }
}

// Both separators are accepted and an encoding suffix is ignored. For Chinese the script or region
// decides: CN or Hans is simplified, TW, HK or Hant traditional, and a bare "zh" stays undecided.
// Names that carry no language, the empty one included, give Unknown.
TEST(SystemLanguageTest, LocaleNamesMapToTheReportedLanguage) {
  const std::pair<const char*, SystemLanguage> cases[] = {
      {"zh_CN.UTF-8", SystemLanguage::ChineseSimplified},
      {"zh-Hans-CN", SystemLanguage::ChineseSimplified},
      {"zh_TW.UTF-8", SystemLanguage::ChineseTraditional},
      {"zh_HK", SystemLanguage::ChineseTraditional},
      {"zh-Hant", SystemLanguage::ChineseTraditional},
      {"zh", SystemLanguage::Chinese},
      {"ja_JP.UTF-8", SystemLanguage::Japanese},
      {"en_GB", SystemLanguage::English},
      {"C.UTF-8", SystemLanguage::Unknown},
      {"POSIX", SystemLanguage::Unknown},
      {"", SystemLanguage::Unknown},
  };
  for (const auto& [name, language] : cases) EXPECT_EQ(SystemLanguageFromLocaleName(name), language) << name;
}

}  // namespace
}  // namespace qylvane
