// The card commands: the player's own card, the cards received in exchanges and their read mark. The
// own card is kept only in the record's types and ranges, since every later login reads it back (and
// other players receive it): a field of the wrong type refuses the whole card, a position outside its
// frame is clamped, keys the record does not have are dropped, and the create time is the server's,
// renewed whenever the card changes.
#include "devserver/commands.h"

#include <algorithm>

#include "devserver/user_session.h"

namespace devserver {

namespace {

constexpr const char* kCardTexts[] = {"avatarId", "bioId1", "bioId2", "backgroundId", "layoutId"};
constexpr std::size_t kCardTextLimit = 4096;

Json CardPosition(const Json& value) {
  if (!value.is_object()) throw Refusal{400, kBadRequest, "avatarPos must be an object {x, y, z}"};
  // x and y place the avatar in its frame (0 to 1), z zooms it (1 to 3; 0 until it is set).
  const double limits[3][2] = {{0, 1}, {0, 1}, {0, 3}};
  const char* axes[] = {"x", "y", "z"};
  Json position = Json::object();
  for (int i = 0; i < 3; ++i) {
    const auto axis = value.find(axes[i]);
    if (axis == value.end() || !axis->is_number() || !std::isfinite(axis->get<double>())) {
      throw Refusal{400, kBadRequest, std::string("avatarPos.") + axes[i] + " must be a finite number"};
    }
    position[axes[i]] = std::clamp(axis->get<double>(), limits[i][0], limits[i][1]);
  }
  return position;
}

Json SetQylcard(UserSession& s, const Json& body) {
  Json card = Json::parse(s.User().qylcard, nullptr, false);
  if (!card.is_object()) card = Json::object();
  const Json before = card;
  for (const char* key : kCardTexts) {
    const auto value = body.find(key);
    if (value == body.end() || value->is_null()) continue;
    if (!value->is_string() || value->get<std::string>().size() > kCardTextLimit) {
      throw Refusal{400, kBadRequest, std::string("field \"") + key + "\" must be a text of at most 4096 bytes"};
    }
    card[key] = *value;
  }
  if (const auto position = body.find("avatarPos"); position != body.end() && !position->is_null()) {
    card["avatarPos"] = CardPosition(*position);
  }
  // The client sends the create time empty; it is the server's.
  Field<std::string>(body, "createTime", "");
  if (card != before || card.value("createTime", std::string()).empty()) card["createTime"] = DateTimeText(s.Now());
  s.User().qylcard = JsonText(card);
  return Envelope(0, "");
}

Json FetchOwnQylcard(UserSession& s, const Json& body) {
  const int serialAfter = Field<int>(body, "serialAfter", -1);
  Json cards = Json::array();
  for (const auto& card : s.Store().OwnedCards(s.User().id, serialAfter)) cards.push_back(OwnedCardJson(card));
  return Envelope(Json{{"cards", cards}, {"cardsBefore", s.Store().OwnedCardsUpTo(s.User().id, serialAfter)}});
}

Json UpdateOwnQylcardRead(UserSession& s, const Json& body) {
  // The read mark only grows.
  s.User().ownCardsReaded = std::max(s.User().ownCardsReaded, Field<int>(body, "readed", s.User().ownCardsReaded));
  return Envelope(0, "");
}

}  // namespace

std::vector<Command> CardCommands() {
  return {
      {"set_qylcard", SetQylcard, std::nullopt},
      {"fetch_own_qylcard", FetchOwnQylcard, std::nullopt},
      {"update_own_qylcard_read", UpdateOwnQylcardRead, std::nullopt},
  };
}

}  // namespace devserver
