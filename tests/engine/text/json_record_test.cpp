/*
 * Reads JSON texts into plain records, writes them back, and passes them through an editable
 * document. A record lists its members once in Fields(), and reading, writing and document
 * conversion all work from that list. Reading starts from a default-built record and overwrites
 * just the members that the text gives a value for. Failures come back as a result with a message
 * instead of an exception, so each test checks ok() before it uses the value. The two structs
 * below are shared by the record tests, and their defaults are picked so that a kept default can
 * be told from a zero.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/text/json_document.h"
#include "engine/text/json_reader.h"
#include "engine/text/json_writer.h"

namespace {

struct Inner {
  int id = 7;
  std::string label = "inner";
  static constexpr auto Fields() {
    return engine::FieldList(engine::Field("id", &Inner::id), engine::Field("label", &Inner::label));
  }
  bool operator==(const Inner&) const = default;
};

// Holds one member of each supported kind: bool, integers of several widths, both float types,
// string, optional, lists and nested records. Its default for inner differs from Inner's own
// defaults (id 3 against 7), which lets a test see which of the two a read started from. The
// default list is not empty, so replacing it differs visibly from adding to it.
struct Sample {
  bool flag = false;
  int32_t count = 0;
  int64_t big = 0;
  uint8_t byte = 0;
  float ratio = 0.0f;
  double precise = 0.0;
  std::string name = "default";
  std::optional<int> maybe;
  std::vector<float> values{1.0f, 2.0f};
  Inner inner{3, "set by the outer record"};
  std::vector<Inner> inners;
  // The order here is the order in which members are written, whatever order a text had.
  static constexpr auto Fields() {
    return engine::FieldList(engine::Field("flag", &Sample::flag), engine::Field("count", &Sample::count),
                             engine::Field("big", &Sample::big), engine::Field("byte", &Sample::byte),
                             engine::Field("ratio", &Sample::ratio), engine::Field("precise", &Sample::precise),
                             engine::Field("name", &Sample::name), engine::Field("maybe", &Sample::maybe),
                             engine::Field("values", &Sample::values), engine::Field("inner", &Sample::inner),
                             engine::Field("inners", &Sample::inners));
  }
  bool operator==(const Sample&) const = default;
};

TEST(JsonRecords, AnEmptyObjectKeepsEveryDefault) {
  auto result = engine::ReadJson<Sample>("{}");
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(*result, Sample{});
}

TEST(JsonRecords, NullKeysAndUnknownKeysLeaveDefaultsAlone) {
  // "Count" differs from "count" only in case and still counts as unknown, so count stays 0 and
  // not 5. The nested value of "extra" has to be skipped as a whole.
  auto result = engine::ReadJson<Sample>(
      R"({"name":null,"values":null,"inner":null,"maybe":null,"extra":{"deep":[1,2,{"x":"y"}]},"Count":5})");
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(*result, Sample{});
}

TEST(JsonRecords, AListPresentReplacesTheDefaultWholeEvenWhenEmpty) {
  auto empty = engine::ReadJson<Sample>(R"({"values":[]})");
  ASSERT_TRUE(empty.ok());
  EXPECT_TRUE(empty->values.empty());
  auto one = engine::ReadJson<Sample>(R"({"values":[5]})");
  ASSERT_TRUE(one.ok());
  EXPECT_EQ(one->values, std::vector<float>{5.0f});
}

TEST(JsonRecords, EveryMemberTypeReadsItsValue) {
  // The value of "big" is 2^53 + 1, which no double can hold, so it survives only if integers are
  // read without a detour through floating point.
  auto result = engine::ReadJson<Sample>(R"({
    "flag": true, "count": -12, "big": 9007199254740993, "byte": 255, "ratio": 0.9,
    "precise": 0.1, "name": "a\"b\u00e9", "maybe": 4, "values": [1, 2.5, -3e2],
    "inner": {"label": "x"}, "inners": [{"id": 1}, {}, null]})");
  ASSERT_TRUE(result.ok()) << result.error();
  const Sample& s = *result;
  EXPECT_TRUE(s.flag);
  EXPECT_EQ(s.count, -12);
  EXPECT_EQ(s.big, 9007199254740993LL);
  EXPECT_EQ(s.byte, 255);
  EXPECT_EQ(s.ratio, 0.9f);
  EXPECT_EQ(s.precise, 0.1);
  EXPECT_EQ(s.name, "a\"b\xc3\xa9");
  EXPECT_EQ(s.maybe, 4);
  EXPECT_EQ(s.values, (std::vector<float>{1.0f, 2.5f, -300.0f}));
  // A nested record present in the text starts from its own defaults, not the outer record's.
  EXPECT_EQ(s.inner, (Inner{7, "x"}));
  // Both {} and null inside a list still take up a slot, each as a default Inner, so three
  // elements come out.
  EXPECT_EQ(s.inners, (std::vector<Inner>{{1, "inner"}, {}, {}}));
}

TEST(JsonRecords, IntegersAreAcceptedWhereFloatsAreExpected) {
  auto result = engine::ReadJson<Sample>(R"({"ratio": 3, "precise": -2})");
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result->ratio, 3.0f);
  EXPECT_EQ(result->precise, -2.0);
}

TEST(JsonRecords, BadTextsFailWithAMessageNamingThePlace) {
  struct Case {
    const char* text;
    const char* errorPart;
  };
  // The message gives the path to the bad value: member names joined by dots, with list positions
  // counted from zero in brackets. For example, the true in the second element of inners is
  // reported at inners[1].id. A number that doesn't fit its member is an error and is never
  // clamped, so 256 fails for the uint8_t and 3000000000 for the int32_t.
  const Case cases[] = {
      {"", "not JSON"},
      {"{\"count\":1", "not JSON"},
      {"[1,2", "not JSON"},
      {"nope", "not JSON"},
      {"null", "null"},
      {"[]", "expected an object"},
      {R"({"count":"3"})", "count: expected an integer"},
      {R"({"count":1.5})", "count: expected an integer"},
      {R"({"count":3000000000})", "count: integer 3000000000 is out of range"},
      {R"({"byte":256})", "byte: integer 256 is out of range"},
      {R"({"byte":-1})", "byte: integer -1 is out of range"},
      {R"({"ratio":1e300})", "ratio: number is out of range"},
      {R"({"flag":1})", "flag: expected true or false"},
      {R"({"values":{}})", "values: expected a list"},
      {R"({"values":[1,"x"]})", "values[1]: expected a number"},
      {R"({"inners":[{},{"id":true}]})", "inners[1].id: expected an integer"},
      {R"({"inner":{"label":5}})", "inner.label: expected a string"},
  };
  for (const Case& c : cases) {
    auto result = engine::ReadJson<Sample>(c.text);
    EXPECT_FALSE(result.ok()) << c.text;
    EXPECT_NE(result.error().find(c.errorPart), std::string::npos) << c.text << " -> " << result.error();
  }
}

// The shortest text of the largest float reads as a double just above it; it must still read.
TEST(JsonRecords, FloatsNearTheLargestFloatReadBackAndOnlyTextsRoundingToInfinityFail) {
  const float largest = std::numeric_limits<float>::max();
  for (float f : {largest, -largest, std::nextafter(largest, 0.0f)}) {
    Sample s;
    s.ratio = f;
    s.values = {f};
    auto back = engine::ReadJson<Sample>(engine::WriteJson(s));
    ASSERT_TRUE(back.ok()) << engine::WriteJson(s) << " -> " << back.error();
    EXPECT_EQ(*back, s);
  }
  // The halfway point between the largest float and the next step, 2^128, is about
  // 3.40282356779734e38. A text ending in 5677e38 lies below it and rounds down to the largest
  // float, while one ending in 5678e38 lies above it and would round to infinity.
  auto nearly = engine::ReadJson<Sample>(R"({"ratio":3.4028235677e38})");
  ASSERT_TRUE(nearly.ok()) << nearly.error();
  EXPECT_EQ(nearly->ratio, largest);
  for (const char* text : {R"({"ratio":3.4028235678e38})", R"({"ratio":-3.41e38})", R"({"values":[1e39]})"}) {
    auto result = engine::ReadJson<Sample>(text);
    EXPECT_FALSE(result.ok()) << text;
    EXPECT_NE(result.error().find("out of range"), std::string::npos) << text << " -> " << result.error();
  }
}

TEST(JsonRecords, WritingKeepsDeclaredOrderAndShortestFloats) {
  Sample s;
  s.ratio = 0.9f;
  s.precise = 0.1;
  s.name = "q\"\\\n\x01";
  s.values = {0.1f, 1e-7f, 100.0f};
  s.inners = {Inner{}};
  // Whole floats lose their fraction, so 100.0f becomes 100, and an empty optional is written as
  // null instead of being left out.
  EXPECT_EQ(engine::WriteJson(s),
            R"({"flag":false,"count":0,"big":0,"byte":0,"ratio":0.9,"precise":0.1,"name":"q\"\\\n\u0001",)"
            R"("maybe":null,"values":[0.1,1e-07,100],"inner":{"id":3,"label":"set by the outer record"},)"
            R"("inners":[{"id":7,"label":"inner"}]})");
}

TEST(JsonRecords, NonFiniteNumbersAreWrittenAsNullAndReadBackAsDefaults) {
  Sample s;
  s.ratio = std::numeric_limits<float>::infinity();
  s.precise = std::nan("");
  std::string text = engine::WriteJson(s);
  EXPECT_NE(text.find(R"("ratio":null,"precise":null)"), std::string::npos) << text;
  auto back = engine::ReadJson<Sample>(text);
  ASSERT_TRUE(back.ok()) << back.error();
  // A null leaves the member at its default, so the infinity comes back as 0 and not as an error.
  EXPECT_EQ(back->ratio, 0.0f);
}

TEST(JsonRecords, AWrittenRecordReadsBackEqual) {
  Sample s;
  s.flag = true;
  s.count = INT32_MIN;
  s.big = INT64_MAX;
  s.byte = 200;
  s.ratio = 1.0f / 3.0f;
  s.precise = 1.0 / 3.0;
  s.name = "tab\there \xe6\x97\xa5";
  s.maybe = -1;
  // The default list is {1, 2}, so an empty one reads back equal only if the writer puts out "[]"
  // and does not leave the key out.
  s.values = {};
  s.inner = {-5, ""};
  s.inners = {{1, "a"}, {2, "b"}};
  auto back = engine::ReadJson<Sample>(engine::WriteJson(s));
  ASSERT_TRUE(back.ok()) << back.error();
  EXPECT_EQ(*back, s);
}

TEST(JsonRecords, AReaderReadsManyTextsWithOneParser) {
  engine::JsonReader reader;
  for (int i = 0; i < 3; ++i) {
    auto result = reader.Read<Sample>(R"({"count":)" + std::to_string(i) + "}");
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result->count, i);
  }
  // A failed read must leave nothing behind in the shared parser, so the very next read has to
  // succeed.
  EXPECT_FALSE(reader.Read<Sample>("{").ok());
  EXPECT_TRUE(reader.Read<Sample>("{}").ok());
}

TEST(JsonRecords, PlainValuesAndListsCanBeTheWholeText) {
  auto list = engine::ReadJson<std::vector<Inner>>(R"([{"id":2}])");
  ASSERT_TRUE(list.ok());
  EXPECT_EQ(list->at(0).id, 2);
  EXPECT_EQ(engine::WriteJson(std::vector<int>{1, 2}), "[1,2]");
}

TEST(JsonDocuments, RecordsPassThroughADocumentWithShortestFloats) {
  Sample s;
  s.ratio = 0.9f;
  engine::JsonDocument doc = engine::ToJsonDocument(s);
  // "flag" comes first because it is declared first; a document that sorted its keys would start
  // with "big".
  EXPECT_EQ(doc.begin().key(), "flag");
  doc["count"] = 42;
  doc["inner"]["label"] = "edited";
  std::string text = engine::WriteJsonDocument(doc);
  // The nearest float to 0.9 widens to a double that prints as 0.8999999761581421, so the
  // conversion has to carry over the float's own shortest form.
  EXPECT_NE(text.find(R"("ratio":0.9,)"), std::string::npos) << text;
  auto back = engine::FromJsonDocument<Sample>(doc);
  ASSERT_TRUE(back.ok()) << back.error();
  EXPECT_EQ(back->count, 42);
  EXPECT_EQ(back->inner.label, "edited");
}

TEST(JsonDocuments, ParsingABadTextIsAnErrorResultNotAnException) {
  auto result = engine::ParseJsonDocument("{\"a\":");
  EXPECT_FALSE(result.ok());
  EXPECT_NE(result.error().find("not JSON"), std::string::npos);
  auto fine = engine::ParseJsonDocument(R"({"b":1,"a":2})");
  ASSERT_TRUE(fine.ok());
  EXPECT_EQ(engine::WriteJsonDocument(*fine), R"({"b":1,"a":2})");
}

TEST(JsonDocuments, InvalidUtf8InADocumentIsReplacedWhenWritten) {
  engine::JsonDocument doc;
  // The byte 0xff cannot occur in UTF-8. The writer puts U+FFFD, the bytes ef bf bd, in its place
  // and does not fail.
  doc["s"] = std::string("a\xff");
  EXPECT_EQ(engine::WriteJsonDocument(doc), "{\"s\":\"a\xef\xbf\xbd\"}");
}

}  // namespace
