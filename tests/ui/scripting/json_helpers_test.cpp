/*
 * Exercises the JSON reader and writers from C++ and then from a Lua scope. Reading starts at
 * JsonReader::Create and steps through GetProp or GetArray to a typed getter, with failures handed
 * back as results carrying a message. Writers form a tree: AddObject and AddArray return a child
 * that writes into its own place in the parent's document, and GetJson prints from whichever
 * writer it is called on. The last test drives the same helpers from a script, where a refusal
 * turns into a Lua error.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/testing/test_world.h"
#include "ui/scripting/json/json_array_writer.h"
#include "ui/scripting/json/json_reader.h"
#include "ui/scripting/json/json_writer.h"
#include "ui/scripting/lua_runtime.h"

namespace {

using qylvane::JsonArrayWriter;
using qylvane::JsonReader;
using qylvane::JsonWriter;
using qylvane::LuaRuntime;
using qylvane::LuaValue;

TEST(JsonHelpers, ReadsNestedArraysElementByElementWithTheEmptyKey) {
  auto reader = JsonReader::Create(R"({"a":{"b":[1,2]}})");
  ASSERT_TRUE(reader.ok());
  auto a = (*reader)->GetProp("a");
  ASSERT_TRUE(a.ok());
  auto b = (*a)->GetArray("b");
  ASSERT_TRUE(b.ok());
  ASSERT_EQ(b->size(), 2u);
  // An element comes back as a reader of its own, so a plain number is read from the element
  // itself, not through a property name.
  EXPECT_EQ(*(*b)[0]->GetInt(""), 1);
  EXPECT_EQ(*(*b)[1]->GetInt(""), 2);
}

TEST(JsonHelpers, ReadsEachKindAndRefusesWhatDoesNotFit) {
  auto reader = *JsonReader::Create(
      R"({"s":"text","i":-5,"big":3000000000,"f":0.25,"half":1.5,"whole":4.0,"t":true,"n":null,"o":{},"l":[1]})");
  EXPECT_EQ(**reader->GetString("s"), "text");
  // The outer result says whether the read was allowed and the inner optional whether there was
  // text, so a JSON null is an empty optional and not an error.
  EXPECT_FALSE(reader->GetString("n")->has_value());
  EXPECT_EQ(*reader->GetInt("i"), -5);
  // 4.0 has no fraction and so passes as an int, while 1.5 is refused in the table below.
  EXPECT_EQ(*reader->GetInt("whole"), 4);
  // 0.25 and -5 are exact in binary, so comparing floats with == is sound here.
  EXPECT_EQ(*reader->GetFloat("f"), 0.25f);
  EXPECT_EQ(*reader->GetFloat("i"), -5.0f);
  EXPECT_TRUE(*reader->GetBool("t"));
  // GetProp succeeds for an absent name and gives a reader that is not present; the error comes
  // only when a value is read from it.
  EXPECT_FALSE((*reader->GetProp("missing"))->present());

  struct Refusal {
    const char* what;
    engine::Result<void> result;
    const char* message;
  };
  // The getters return results of different value types; keeping only the outcome and the error
  // text lets them share one table.
  auto drop = [](const auto& r) -> engine::Result<void> {
    if (r.ok()) return {};
    return engine::Error(r.error());
  };
  for (const Refusal& c : {
           // 3000000000 is larger than 2147483647, the top of a 32-bit int.
           Refusal{"int out of range", drop(reader->GetInt("big")), "out of the range"},
           Refusal{"int with a fraction", drop(reader->GetInt("half")), "whole number"},
           Refusal{"int from a string", drop(reader->GetInt("s")), "is a string"},
           Refusal{"bool from a number", drop(reader->GetBool("i")), "is a number"},
           Refusal{"string from an object", drop(reader->GetString("o")), "is an object"},
           Refusal{"array from a value", drop(reader->GetArray("i")), "is a number"},
           Refusal{"missing property", drop(reader->GetInt("missing")), "no property 'missing'"},
           Refusal{"property of a value", drop(reader->GetProp("s").value()->GetProp("x")), "not an object"},
           Refusal{"missing value read", drop((*reader->GetProp("missing"))->GetInt("")), "missing"},
           Refusal{"element read as a property", drop((*reader->GetArray("l"))[0]->GetInt("x")), "not an object"},
       }) {
    ASSERT_FALSE(c.result.ok()) << c.what;
    EXPECT_NE(c.result.error().find(c.message), std::string::npos) << c.what << ": " << c.result.error();
  }
  // The root has to be an object: an array, a string and a number are valid JSON on their own and
  // are still refused.
  for (const char* text : {"[1,2]", "\"text\"", "7", "{\"a\":", "not json", ""})
    EXPECT_FALSE(JsonReader::Create(text).ok()) << text;
}

TEST(JsonHelpers, WritesKeysInOrderFloatsShortAndNestedContainersInPlace) {
  auto writer = *JsonWriter::Create();
  ASSERT_TRUE(writer->AddProp("n", 3).ok());
  auto list = writer->AddArray("list");
  ASSERT_TRUE(list.ok());
  ASSERT_TRUE((*list)->AddProp("x").ok());
  EXPECT_EQ(*writer->GetJson(false), R"({"n":3,"list":["x"]})");

  auto child = writer->AddObject("child");
  ASSERT_TRUE(child.ok());
  EXPECT_EQ(*writer->GetJson(false), R"({"n":3,"list":["x"],"child":{}})");
  // The parent grows after the child was made; the child still writes into its own place.
  ASSERT_TRUE(writer->AddProp("after", true).ok());
  // The float is printed in its short form; widened to double first, 0.1f would come out as
  // 0.10000000149011612.
  ASSERT_TRUE((*child)->AddProp("f", 0.1f).ok());
  auto inner = *(*list)->AddObject();
  ASSERT_TRUE(inner->AddProp("deep", -1.5f).ok());
  EXPECT_EQ(*writer->GetJson(false), R"({"n":3,"list":["x",{"deep":-1.5}],"child":{"f":0.1},"after":true})");
  // A child prints only its own subtree, and true asks for line breaks with an indent of two
  // spaces.
  EXPECT_EQ(*(*child)->GetJson(true), "{\n  \"f\": 0.1\n}");
}

TEST(JsonHelpers, RefusesADuplicateKeyAndReplacesInvalidUtf8) {
  auto writer = *JsonWriter::Create();
  ASSERT_TRUE(writer->AddProp("k", "first").ok());
  for (auto result :
       {writer->AddProp("k", 2), writer->AddArray("k").ok() ? engine::Result<void>() : engine::Error("dup"),
        writer->AddObject("k").ok() ? engine::Result<void>() : engine::Error("dup")})
    EXPECT_FALSE(result.ok());
  // The byte ff can't occur in UTF-8. Adding still succeeds, and the byte is written as U+FFFD,
  // which is ef bf bd in UTF-8.
  ASSERT_TRUE(writer->AddProp("bad", std::string("a\xff", 2)).ok());
  EXPECT_EQ(*writer->GetJson(false), "{\"k\":\"first\",\"bad\":\"a\xef\xbf\xbd\"}");
}

// As many keys as a large reply holds: each added, found and refused twice as with a handful.
TEST(JsonHelpers, SixtyThousandKeysAreWrittenInOrderAndReadBackByName) {
  constexpr int kKeys = 60000;
  auto writer = *JsonWriter::Create();
  auto items = *writer->AddArray("items");
  for (int i = 0; i < kKeys; ++i) {
    ASSERT_TRUE(writer->AddProp("k" + std::to_string(i), i).ok()) << i;
    if (i % 2 == 0) {
      ASSERT_TRUE(items->AddProp(i).ok());
    }
  }
  EXPECT_FALSE(writer->AddProp("k0", 1).ok());
  EXPECT_FALSE(writer->AddProp("k" + std::to_string(kKeys - 1), 1).ok());
  const std::string text = *writer->GetJson(false);
  // The array comes first because it was added before the loop, although its elements arrived in
  // between the other keys.
  EXPECT_EQ(text.substr(0, 25), R"({"items":[0,2,4,6,8,10,12)");
  const std::string end = R"(,"k59998":59998,"k59999":59999})";
  EXPECT_EQ(text.substr(text.size() - end.size()), end);
  auto reader = *JsonReader::Create(text);
  for (int i = 0; i < kKeys; i += 7) EXPECT_EQ(*reader->GetInt("k" + std::to_string(i)), i);
  auto read = reader->GetArray("items");
  ASSERT_TRUE(read.ok());
  ASSERT_EQ(read->size(), static_cast<size_t>(kKeys / 2));
  // Only even numbers went into the array, so it has 30000 elements and the last, at index 29999,
  // is 59998.
  EXPECT_EQ(*(*read)[kKeys / 2 - 1]->GetInt(""), kKeys - 2);
}

// Nesting is bounded (printing walks it level by level); a reply nested that deep still reads.
TEST(JsonHelpers, WritersNestAtMostTwoHundredFiftySixDeepAndDeepRepliesStillRead) {
  auto writer = *JsonWriter::Create();
  std::shared_ptr<JsonWriter> at = writer;
  for (int depth = 1; depth <= 256; ++depth) {
    auto next = at->AddObject("o");
    ASSERT_TRUE(next.ok()) << depth;
    at = *next;
  }
  auto refused = at->AddArray("a");
  ASSERT_FALSE(refused.ok());
  EXPECT_NE(refused.error().find("nested deeper than 256"), std::string::npos);
  // A plain value opens no new level, so the deepest writer still takes one after refusing a
  // container.
  EXPECT_TRUE(at->AddProp("leaf", 1).ok());
  // That is 5 + 1 characters for each of 256 levels and 10 for the innermost object, 1546 in all.
  EXPECT_EQ(writer->GetJson(false)->size(), 256u * 6 + 10);  // {"o": and } for each level, then {"leaf":1}
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  auto reader = JsonReader::Create("{\"a\":" + deep + "}");
  ASSERT_TRUE(reader.ok()) << reader.error();
  // The outermost array holds just the next array, so its size is 1 however deep the text goes.
  EXPECT_EQ((*reader)->GetArray("a")->size(), 1u);
}

TEST(JsonHelpers, ScriptsReadARepliesFieldsAndBuildABody) {
  engine::testing::TestWorld world;
  LuaRuntime runtime;
  ASSERT_TRUE(
      runtime.Set("reply", LuaValue(R"({"code":0,"data":{"items":[{"id":"a","n":2},{"id":"b","n":5}]}})")).ok());
  auto result = runtime.Run(R"(
    local r = JsonReader.Create(reply)
    local total = 0
    local body = JsonWriter.Create()
    local ids = body:AddArray("ids")
    for _, item in ipairs(r:GetProp("data"):GetArray("items")) do
      total = total + item:GetInt("n")
      ids:AddProp(item:GetString("id"))
    end
    body:AddProp("total", total)
    body:AddProp("rate", 0.3)
    body:AddObject("extra"):AddProp("ok", r:GetInt("code") == 0)
    return body:GetJson(false)
  )");
  ASSERT_TRUE(result.ok()) << result.error();
  // The total is 2 + 5 from the two items, and "ok" is true because the reply's code is 0.
  EXPECT_EQ(result->at(0), LuaValue(R"({"ids":["a","b"],"total":7,"rate":0.3,"extra":{"ok":true}})"));

  // The helpers' refusals reach the script as errors it can catch.
  for (const char* script : {"JsonReader.Create('[1]')", "JsonReader.Create('{}'):GetInt('x')",
                             "local w = JsonWriter.Create() w:AddProp('a', 1) w:AddProp('a', 2)",
                             "JsonWriter.Create():AddProp('a', 1 << 40)", "JsonWriter.Create().AddProp('a', 1)"}) {
    auto refused = runtime.Run(script);
    EXPECT_FALSE(refused.ok()) << script;
    // The same script runs again inside pcall: now Run itself succeeds, and the false that pcall
    // returns first shows the refusal was an ordinary Lua error.
    auto caught = runtime.Run(std::string("return pcall(function() ") + script + " end)");
    ASSERT_TRUE(caught.ok()) << caught.error();
    EXPECT_EQ(caught->at(0), LuaValue(false)) << script;
  }
}

}  // namespace
