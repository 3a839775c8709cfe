/*
 * Turns a JSON array of touches and back-key releases into an event list, stopping with an error
 * at the first entry that fails. Load reads the bytes and hands them to Parse, which checks an
 * entry's fields, then its time against the last accepted event, then whether its finger is up or
 * down, and only then appends it. Parsing a screen size is separate and shares no state with the
 * script.
 */
#include "engine/input/touch_script.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

namespace engine {

namespace {

// Counts from zero, so the third entry is reported as "event 2: ".
std::string At(size_t index) { return "event " + std::to_string(index) + ": "; }

// Stream formatting keeps messages short: 1.5 prints as "1.5", where std::to_string would give
// "1.500000".
std::string Number(double v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

// The unsigned case comes first because is_number_integer is also true for unsigned values, and a
// huge one read as int64_t would wrap. 2147483648 is refused here, -1 takes the signed path, and
// 1.0 is a float, so it gives nothing.
std::optional<int> IntegerId(const nlohmann::json& v) {
  if (v.is_number_unsigned()) {
    uint64_t u = v.get<uint64_t>();
    if (u > uint64_t(std::numeric_limits<int>::max())) return std::nullopt;
    return static_cast<int>(u);
  }
  if (!v.is_number_integer()) return std::nullopt;
  int64_t s = v.get<int64_t>();
  if (s < std::numeric_limits<int>::min() || s > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(s);
}

}  // namespace

// Compares with ToString, so the spellings live in one place and case matters: "Began" gives
// nothing. A new phase must be added to this list to be readable.
std::optional<TouchPhase> ParseTouchPhase(std::string_view name) {
  for (TouchPhase p :
       {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Stationary, TouchPhase::Ended, TouchPhase::Canceled}) {
    if (name == ToString(p)) return p;
  }
  return std::nullopt;
}

Result<TouchScript> TouchScript::Parse(std::string_view text) {
  nlohmann::json root;
  try {
    root = nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::parse_error& e) {
    return Error(std::string("not valid JSON: ") + e.what());
  }
  if (!root.is_array()) return Error("the touch script must be a JSON array of events");

  TouchScript script;
  script.events.reserve(root.size());
  std::map<int, bool> down;
  for (size_t i = 0; i < root.size(); ++i) {
    const nlohmann::json& item = root[i];
    if (!item.is_object()) return Error(At(i) + "not an object");
    if (item.contains("key")) {
      if (!item.contains("t")) return Error(At(i) + "missing \"t\"");
      if (!item["t"].is_number()) return Error(At(i) + "\"t\" is not a number");
      if (!item["key"].is_string() || item["key"].get<std::string>() != "back")
        return Error(At(i) + "\"key\" must be \"back\"");
      // A mixed entry is refused rather than read as one kind or the other.
      for (const char* key : {"finger", "phase", "x", "y"}) {
        if (item.contains(key)) return Error(At(i) + "a key event has no \"" + key + "\"");
      }
      ScriptedTouchEvent e;
      e.t = item["t"].get<double>();
      e.backKey = true;
      // Equal times pass. Key events share the touches' timeline but skip the finger states, so
      // back may come while a finger is down.
      if (!script.events.empty() && e.t < script.events.back().t) {
        return Error(At(i) + "t " + Number(e.t) + " is before the previous event's " + Number(script.events.back().t));
      }
      script.events.push_back(e);
      continue;
    }
    for (const char* key : {"t", "finger", "phase", "x", "y"}) {
      if (!item.contains(key)) return Error(At(i) + "missing \"" + key + "\"");
    }
    for (const char* key : {"t", "x", "y"}) {
      if (!item[key].is_number()) return Error(At(i) + "\"" + key + "\" is not a number");
    }
    std::optional<int> finger = IntegerId(item["finger"]);
    if (!finger) return Error(At(i) + "\"finger\" is not an integer id");
    double x = item["x"].get<double>();
    double y = item["y"].get<double>();
    // Checked as double, because converting a value beyond float's range is undefined: 1e39 stops
    // here.
    if (std::fabs(x) > std::numeric_limits<float>::max() || std::fabs(y) > std::numeric_limits<float>::max()) {
      return Error(At(i) + "position out of range");
    }
    if (!item["phase"].is_string()) return Error(At(i) + "\"phase\" is not a string");
    std::string phaseName = item["phase"].get<std::string>();
    std::optional<TouchPhase> phase = ParseTouchPhase(phaseName);
    if (!phase) return Error(At(i) + "unknown phase \"" + phaseName + "\"");

    ScriptedTouchEvent e;
    e.t = item["t"].get<double>();
    e.finger = *finger;
    e.phase = *phase;
    e.x = static_cast<float>(x);
    e.y = static_cast<float>(y);

    if (!script.events.empty() && e.t < script.events.back().t) {
      return Error(At(i) + "t " + Number(e.t) + " is before the previous event's " + Number(script.events.back().t));
    }
    // An id not seen before is inserted as false, so its first event has to be a began.
    bool isDown = down[e.finger];
    if (e.phase == TouchPhase::Began && isDown) {
      return Error(At(i) + "finger " + std::to_string(e.finger) + " began while already down");
    }
    if (e.phase != TouchPhase::Began && !isDown) {
      return Error(At(i) + "finger " + std::to_string(e.finger) + " " + phaseName + " while not down");
    }
    // An ended or canceled finger may begin again under the same id. One still down after the last
    // event is accepted.
    down[e.finger] = e.phase != TouchPhase::Ended && e.phase != TouchPhase::Canceled;
    script.events.push_back(e);
  }
  return script;
}

Result<TouchScript> TouchScript::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Error("cannot open touch script " + path);
  std::ostringstream text;
  text << in.rdbuf();
  // An empty file gets past this test and fails in Parse as invalid JSON.
  if (in.bad()) return Error("cannot read touch script " + path);
  return Parse(text.str());
}

std::optional<ScreenSize> ParseScreenSize(std::string_view text) {
  size_t cut = text.find('x');
  if (cut == std::string_view::npos) return std::nullopt;
  auto number = [](std::string_view part) -> std::optional<int> {
    int v = 0;
    auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
    // The whole part must be used up: "1x2x3" splits into "1" and "2x3", and the second stops at
    // its x. Overflow, zero and negative numbers give nothing too.
    if (part.empty() || ec != std::errc() || end != part.data() + part.size() || v <= 0) return std::nullopt;
    return v;
  };
  std::optional<int> w = number(text.substr(0, cut));
  std::optional<int> h = number(text.substr(cut + 1));
  if (!w || !h) return std::nullopt;
  return ScreenSize{*w, *h};
}

}  // namespace engine
