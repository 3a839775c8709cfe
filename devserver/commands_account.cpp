// The account commands: the login record, the user record, renaming, the booking phone and the data
// transfer by transfer code.
#include "devserver/commands.h"

#include <regex>

#include "devserver/user_session.h"

namespace devserver {

namespace {

Json ChangeUsername(UserSession& s, const Json& body) {
  const auto name = Field<std::string>(body, "username", "");
  static const std::regex kRule("^[a-zA-Z0-9]{1,10}$");
  if (!std::regex_match(name, kRule)) return Envelope(1, "the user name is not allowed");
  if (s.Store().UsernameTakenByOther(s.User().id, name)) return Envelope(3, "the user name is taken");
  auto& username = s.User().username;
  const auto hash = username.find('#');
  username = name + (hash == std::string::npos ? std::string() : username.substr(hash));
  return Envelope(0, "");
}

// The signed-in player takes over the whole data of the player a transfer code belongs to (codes come
// from the dev helper "transfer_codes"); that player starts again as a new one, and the code is used up.
Json InheritData(UserSession& s, const Json& body) {
  const auto code = Field<std::string>(body, "transCode", "");
  const auto owner = s.Store().TransferCodeOwner(code);
  if (!owner) return Envelope(1, "no such transfer code");
  if (*owner == s.User().id) return Envelope(2, "the transfer code is this player's own");
  s.Store().SaveUser(s.User());
  s.Store().MoveUserData(*owner, s.User().id);
  s.User() = *s.Store().FindUser(s.User().id);
  return Envelope(0, "");
}

}  // namespace

std::vector<Command> AccountCommands() {
  return {
      {"kl_login", [](UserSession& s, const Json&) { return s.UserJson(); }, std::nullopt},
      {"fetch_user_info", [](UserSession& s, const Json&) { return Envelope(s.UserJson()); }, std::nullopt},
      {"change_username", ChangeUsername, std::nullopt},
      {"get_booking_status",
       [](UserSession& s, const Json&) { return Envelope(Json(s.User().bookingPhone.empty() ? "0" : "1")); },
       std::nullopt},
      {"set_booking_status",
       [](UserSession& s, const Json& body) {
         s.User().bookingPhone = Field<std::string>(body, "phone", "");
         return Envelope(0, "");
       },
       std::nullopt},
      {"inherit_data", InheritData, std::nullopt},
  };
}

}  // namespace devserver
