// JsonScalar: a value the script writers add (a string, a 32-bit integer, a 32-bit float, a bool),
// with its document form: a float keeps its shortest text (0.1f is written 0.1, not 0.100000001).
// JsonBuildNode: the tree the writers build, whose containers never move.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <variant>

#include "engine/core/result.h"
#include "engine/text/json_document.h"
#include "ui/scripting/lua_state.h"
#include "ui/scripting/lua_value.h"

namespace qylvane {

using JsonScalar = std::variant<std::string, int32_t, float, bool>;

engine::JsonDocument ToJsonDocument(const JsonScalar& value);

// A script's value as the overload a script call picks: an integer for a whole Lua integer, a float
// for any other number.
engine::Result<JsonScalar> JsonScalarFromLua(const LuaValue& value);

// One container being built: an object (its keys in the order added, each once) or an array. Adding is
// constant time, and a container, once made, stays where it is however its parents grow, so the
// writer of a nested container writes straight into it. Printing turns it into the document model.
struct JsonBuildNode {
  struct Entry {
    std::string key;  // empty in an array
    std::variant<JsonScalar, std::unique_ptr<JsonBuildNode>> value;
  };

  explicit JsonBuildNode(bool object) : isObject(object) {}

  bool isObject;
  // A deque never moves what it holds, so `keys` can view the keys in place.
  std::deque<Entry> entries;
  std::unordered_set<std::string_view> keys;

  engine::JsonDocument ToDocument() const;
};

// What the writers of one document share: its tree and the memory it takes for scripts.
struct JsonBuild {
  explicit JsonBuild(LuaHostMemory taken) : memory(std::move(taken)) {}
  JsonBuildNode root{true};
  LuaHostMemory memory;
};

// Where a writer writes: its container in the shared tree, and how deep that lies below the root.
struct JsonWriteTarget {
  std::shared_ptr<JsonBuild> build;
  JsonBuildNode* node = nullptr;
  int depth = 0;

  // Writers nest at most this deep: printing walks the levels one call each.
  static constexpr int kMaxDepth = 256;
  // What one writer object takes besides its container's entries.
  static constexpr size_t kWriterBytes = 160;

  // Adds a value, or a new container (given as a node) whose place is then returned; a key already in
  // an object, nesting past kMaxDepth and memory past the interpreter's cap are refused.
  engine::Result<void> Add(std::string key, JsonScalar value);
  engine::Result<JsonWriteTarget> AddContainer(std::string key, bool object);
  // The text of this container, two-space indented over several lines or compact; invalid UTF-8 in
  // strings is replaced.
  engine::Result<std::string> Print(bool indented) const;

 private:
  engine::Result<void> Insert(std::string key, std::variant<JsonScalar, std::unique_ptr<JsonBuildNode>> value,
                              size_t extraBytes);
};

}  // namespace qylvane
