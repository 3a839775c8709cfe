/*
 * Merges static cards into the exchanged ones, orders them by a time parsed once per card, and
 * moves the read mark after the server's reply. HasNew and ReadAll both rest on NewestSerial,
 * which skips static entries.
 */
#include "online/neighbours/own_qylcards.h"

#include <algorithm>
#include <utility>

#include "engine/core/time.h"
#include "online/server/qylvane_server.h"
#include "online/session/session_hooks.h"

namespace qylvane {
namespace {

std::optional<engine::LocalDateTime> Cached(std::optional<std::optional<engine::LocalDateTime>>& cache,
                                            const std::string& text) {
  // The outer optional says whether parsing was tried, the inner whether it worked, so an
  // unreadable text is not parsed again at each comparison. A later change to the text goes
  // unnoticed.
  if (!cache) cache = ParseExchangeTime(text);
  return *cache;
}

}  // namespace

std::optional<engine::LocalDateTime> ParseExchangeTime(const std::string& text) {
  auto parsed = engine::ParseDateTime(text, engine::Time::Current().wallClock().UtcOffset());
  if (!parsed.ok()) return std::nullopt;
  return *parsed;
}

std::optional<engine::LocalDateTime> OwnStaticQylcardInfo::ExchangeTime() const {
  return Cached(_exchangeTime, exchangeTime);
}

std::optional<engine::LocalDateTime> OwnQylcardInfo::ExchangeTime() const {
  return Cached(_exchangeTime, exchangeTime);
}

std::optional<int32_t> OwnQylcards::NewestSerial() const {
  std::optional<int32_t> newest;
  for (const OwnQylcardInfo& card : qylcards) {
    if (card.cardSerial == OwnQylcardInfo::kStaticSerial) continue;
    if (!newest || card.cardSerial > *newest) newest = card.cardSerial;
  }
  return newest;
}

bool OwnQylcards::HasNew() const {
  const std::optional<int32_t> newest = NewestSerial();
  return newest && *newest > readed;
}

void OwnQylcards::SortQylcards(const StaticCardsInfoAsset& asset) {
  std::erase_if(qylcards, [](const OwnQylcardInfo& c) { return c.cardSerial == OwnQylcardInfo::kStaticSerial; });
  for (const OwnStaticQylcardInfo& owned : staticQylcards) {
    const auto& infos = asset.staticCardsInfo;
    const auto found =
        std::find_if(infos.begin(), infos.end(), [&](const StaticCardsInfo& i) { return i.cardId == owned.cardId; });
    if (found == infos.end()) continue;
    OwnQylcardInfo entry;
    entry.cardSerial = OwnQylcardInfo::kStaticSerial;
    // A static card has no giver, so its own id and name fill those fields.
    entry.userId = found->cardId;
    entry.userName = found->cardName;
    entry.exchangeTime = owned.exchangeTime;
    entry.qylcard = found->qylcard;
    qylcards.push_back(std::move(entry));
  }
  std::stable_sort(qylcards.begin(), qylcards.end(), [](const OwnQylcardInfo& a, const OwnQylcardInfo& b) {
    const auto ta = a.ExchangeTime(), tb = b.ExchangeTime();
    // Two unreadable times count as equal, as the sort needs a consistent order; being stable, it
    // then keeps their positions.
    if (!ta || !tb) return ta.has_value() && !tb.has_value();
    return *ta > *tb;
  });
}

void OwnQylcards::ReadAll(const ReadSender& send) {
  const std::optional<int32_t> newest = NewestSerial();
  if (!newest || *newest <= readed) return;
  // Fixed at sending, so a card that arrives before the reply still counts as new.
  const int32_t mark = *newest;
  // The reply may come after a logout replaced the user: it moves only the live user's mark.
  auto onReply = [self = this, mark] {
    User* user = SessionHooks::Current().User();
    // The address is compared before self is followed, since the record may be gone. The max keeps
    // a late reply from lowering the mark: 5 after 7 leaves 7.
    if (user && &user->ownQylcards == self) self->readed = std::max(self->readed, mark);
  };
  if (send) {
    send(mark, std::move(onReply));
  } else {
    QylvaneServer::UpdateOwnQylcardRead(mark, std::move(onReply), nullptr);
  }
}

}  // namespace qylvane
