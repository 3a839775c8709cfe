// The special-event command. An event of the world has a required star total; the player's total is
// the stars of their best rates plus the stars submitted to the event. "onlyCheck" only reads; otherwise
// `newStar` (not negative) is added, and once the total reaches the required one the event's track is
// unlocked. Answered {allStar: the player's total, maxStar: the required total}.
#include "devserver/commands.h"

#include <limits>

#include "devserver/user_session.h"

namespace devserver {

namespace {

Json SpecialEvent(UserSession& s, const Json& body) {
  const auto eventId = Field<std::string>(body, "id", "");
  const bool onlyCheck = Field<bool>(body, "onlyCheck", false);
  const int newStar = Count(body, "newStar");
  const auto event = s.Catalogue().FindEvent(eventId);
  if (!event) return Envelope(1, "no such event");
  const auto [submitted, unused] = s.Store().EventStars(s.User().id, eventId);
  std::int64_t banked = submitted;
  if (!onlyCheck) banked += newStar;
  const std::int64_t total = banked + s.StarTotal();
  // The client reads both as 32-bit numbers: a total beyond them is not taken.
  if (total > std::numeric_limits<int>::max()) throw Refusal{400, kBadRequest, "the star total would overflow"};
  if (!onlyCheck) {
    s.Store().SetEventStars(s.User().id, eventId, static_cast<int>(banked), 0);
    if (total >= event->requiredStars) s.Grant({event->track, 1});
  }
  return Envelope(Json{{"allStar", total}, {"maxStar", event->requiredStars}});
}

}  // namespace

std::vector<Command> EventCommands() { return {{"event", SpecialEvent, std::nullopt}}; }

}  // namespace devserver
