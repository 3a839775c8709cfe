// The card commands: the player's own card, the owned cards and their read mark.
#include "devserver/commands.h"

#include "devserver/user_session.h"

namespace devserver {

std::vector<Command> CardCommands() {
  return {
      {"set_qylcard",
       [](UserSession& s, const Json& body) {
         s.User().qylcard = JsonText(body);
         return Envelope(0, "");
       },
       std::nullopt},
      {"fetch_own_qylcard",
       [](UserSession&, const Json&) {
         return Envelope(Json{{"cards", Json::array()}, {"cardsBefore", 0}});
       },
       std::nullopt},
      {"update_own_qylcard_read",
       [](UserSession& s, const Json& body) {
         s.User().ownCardsReaded = Field<int>(body, "readed", s.User().ownCardsReaded);
         return Envelope(0, "");
       },
       std::nullopt},
  };
}

}  // namespace devserver
