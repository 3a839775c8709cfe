/*
 * Keeps the listeners in a list held by the runtime and calls a copy of it on each update.
 */
#include "online/neighbours/achievement_updates.h"

#include <algorithm>

namespace qylvane {

AchievementUpdates::ListenerId AchievementUpdates::AddOnAchievementUpdated(Listener listener) {
  Listeners& state = listeners();
  ListenerId id = state.nextId++;
  state.list.emplace_back(id, std::move(listener));
  return id;
}

void AchievementUpdates::RemoveOnAchievementUpdated(ListenerId id) {
  auto& list = listeners().list;
  list.erase(std::remove_if(list.begin(), list.end(), [id](const auto& entry) { return entry.first == id; }),
             list.end());
}

void AchievementUpdates::OnAchievementUpdated() {
  // A copy: a listener may add or remove listeners while they run.
  auto list = listeners().list;
  // Because of the copy, a listener removed during the run is still called this time, and one
  // added waits for the next.
  for (auto& [id, listener] : list) {
    if (listener) listener();
  }
}

}  // namespace qylvane
