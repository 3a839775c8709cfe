// The special-event command: stars submitted to an event, and what the event holds.
#include "devserver/commands.h"

#include <algorithm>

#include "devserver/user_session.h"

namespace devserver {

namespace {

Json SpecialEvent(UserSession& s, const Json& body) {
  const auto eventId = Field<std::string>(body, "id", "");
  auto [allStar, maxStar] = s.Store().EventStars(s.User().id, eventId);
  if (!Field<bool>(body, "onlyCheck", false)) {
    const int newStar = Field<int>(body, "newStar", 0);
    allStar += newStar;
    maxStar = std::max(maxStar, newStar);
    s.Store().SetEventStars(s.User().id, eventId, allStar, maxStar);
  }
  return Envelope(Json{{"allStar", allStar}, {"maxStar", maxStar}});
}

}  // namespace

std::vector<Command> EventCommands() { return {{"event", SpecialEvent, std::nullopt}}; }

}  // namespace devserver
