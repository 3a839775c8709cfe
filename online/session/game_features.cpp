/*
 * Holds the current feature flags in the runtime as an ordered list and a lookup set, which
 * UpdateFeatures rebuilds together before it calls the listeners. Queries read that store and not
 * the user record, so a flag changed on the record alone has no effect on them.
 */
#include "online/session/game_features.h"

#include <algorithm>
#include <utility>

#include "engine/core/logged_call.h"
#include "engine/core/runtime.h"
#include "online/session/session_hooks.h"

namespace qylvane {

GameFeatures::Store& GameFeatures::State() { return engine::Runtime::Current().Get<Store>(); }

void GameFeatures::UpdateFeatures(const User& record) {
  Store& state = State();
  state.features.clear();
  state.present.clear();
  // The insert succeeds just for the first copy of a flag: "a", "b", "a" is stored as "a", "b".
  for (const std::string& flag : record.features)
    if (state.present.insert(flag).second) state.features.push_back(flag);
  if (User* user = SessionHooks::Current().User(); user && user != &record) user->features = record.features;
  // Listeners run from a copy, so one may add or remove listeners while being called. Such a
  // change takes effect at the next update.
  const std::vector<Listener> listeners = state.listeners;
  for (const Listener& listener : listeners) {
    if (listener.action) engine::LoggedCall([&] { return "Feature listener " + listener.method; }, listener.action);
  }
}

bool GameFeatures::HasFeature(const std::string& name) { return State().present.contains(name); }

std::vector<std::string> GameFeatures::GetFeatures() { return State().features; }

std::vector<std::string> GameFeatures::GetFeatureProperties(const std::string& header) {
  std::vector<std::string> values;
  for (const std::string& flag : State().features) {
    // With the header "limit:", the flag "limit:5" gives "5"; a flag equal to the header gives an
    // empty text.
    if (flag.starts_with(header)) values.push_back(flag.substr(header.size()));
  }
  return values;
}

std::string GameFeatures::GetFeatureProperty(const std::string& header) {
  auto values = GetFeatureProperties(header);
  return values.empty() ? std::string() : values.front();
}

void GameFeatures::AddOnFeatureUpdatedListener(const void* target, std::string method, Action action) {
  auto& listeners = State().listeners;
  auto it = std::find_if(listeners.begin(), listeners.end(),
                         [&](const Listener& l) { return l.target == target && l.method == method; });
  // A known pair keeps its place in the call order and takes the new action.
  if (it != listeners.end()) {
    it->action = std::move(action);
    return;
  }
  listeners.push_back({target, std::move(method), std::move(action)});
}

void GameFeatures::RemoveOnFeatureUpdatedListener(const void* target, const std::string& method) {
  std::erase_if(State().listeners, [&](const Listener& l) { return l.target == target && l.method == method; });
}

}  // namespace qylvane
