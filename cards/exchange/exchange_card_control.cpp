/*
 * Runs one card exchange as a single routine: permission, radio, socket, token, advert, scan,
 * teardown and card sync, in that order. During the scan, radio callbacks add heard tokens to
 * foundUsers_, which goes to the server in spaced messages, and socket messages bring back cards
 * that are handed to the exchange UI. foundUsers_ and notifiedUsers_ keep repeats from being
 * reported or shown again. The screen's input lock travels with the run and is handed on by End,
 * which acts once per run.
 */
#include "cards/exchange/exchange_card_control.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>

#include "cards/exchange/bluetooth_scan.h"
#include "cards/holder/card_holder_control.h"
#include "core/app/game_manager.h"
#include "core/catalogue/asset_manager.h"
#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/text/date_time.h"
#include "engine/text/json_reader.h"
#include "online/session/session_hooks.h"
#include "ui/popups/window_canvas_control.h"
#include "ui/popups/window_control.h"

namespace qylvane {
namespace {

constexpr const char* kTokenMessage = "exchange_card_start_exchange_card";
constexpr const char* kUpdateUsersMessage = "exchange_card_update_users";
constexpr const char* kStaticCardMessage = "exchange_card_get_static_card";
constexpr const char* kDisconnect = "disconnect";

// Unscaled time keeps running when the game's time scale is slowed or set to zero, so a pause
// cannot stretch the waits.
double Now() { return engine::Time::Current().unscaledTime(); }

// Falls back to an empty asset while the catalogue is not there, so callers can search or sort
// without a null check. The fallback is static because a reference to it is returned.
const StaticCardsInfoAsset& StaticCards() {
  static const StaticCardsInfoAsset kNone;
  GameManager* root = GameManager::Instance();
  if (!root || !root->assetManager || !root->assetManager->assetList) return kNone;
  return root->assetManager->assetList->staticCardsInfoAsset;
}

// Runs `done` when the popup completes, or at once when there is no popup layer, so a caller
// waiting on it to finish the exchange is not left hanging.
void NetworkErrorPopup(std::function<void()> done) {
  if (WindowCanvasControl* canvas = WindowCanvasControl::Instance()) {
    canvas->LocalizedPopupWindow(
        "system.error", "system.networkErrorNoReturn",
        [done = std::move(done)](int32_t) {
          if (done) done();
        },
        0);
  } else {
    engine::Log::Error("No popup layer for system.networkErrorNoReturn");
    if (done) done();
  }
}

// A time limit on a wait, in unscaled time.
struct Deadline {
  double at;
  // The end is fixed when the object is made, so the copies captured by the wait conditions keep
  // the same end.
  explicit Deadline(double seconds) : at(Now() + seconds) {}
  bool passed() const { return Now() >= at; }
};

}  // namespace

// The exchange time is this device's local time at the moment of conversion; nothing in the
// received card supplies it.
OwnQylcardInfo ReceivedCardInfo::ToOwnQylcardInfo() const {
  OwnQylcardInfo own;
  own.userId = userId;
  own.userName = userName;
  own.qylcard = qylcard;
  own.exchangeTime = engine::LocalNowText();
  return own;
}

// Splits the time into whole seconds for the calendar fields and a remainder for the milliseconds:
// 1500 ms after the epoch gives 1 and 500, so "1970-01-01T00:00:01.500Z". gmtime_r counts years
// from 1900 and months from 0, hence the two additions.
std::string ExchangeCardControl::UtcStamp(std::chrono::system_clock::time_point utc) {
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(utc.time_since_epoch()).count();
  const std::time_t seconds = static_cast<std::time_t>(millis / 1000);
  std::tm parts{};
  gmtime_r(&seconds, &parts);
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", parts.tm_year + 1900, parts.tm_mon + 1,
                parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec, static_cast<int>(millis % 1000));
  return text;
}

// SyncOwnQylcards asks this before raising its own popup, so that the player does not get two for
// one failure.
bool ExchangeCardControl::RequestLayerShowedPopup(const server_reply::ErrorResult& error) {
  return error.status == 401 || error.status == 403 || error.status == 503;
}

void ExchangeCardControl::SendSocketMessage(const std::string& method, std::nullptr_t) {
  QylvaneServer::SendMessage(kTransaction, method, nullptr);
}

void ExchangeCardControl::StartExchangeCard(kit::InputLock held) {
  if (running_) {
    // One exchange at a time; the screen's lock of a second start goes straight back.
    engine::Log::Warning("An exchange is already running");
    return;
  }
  // The lock is kept in the object, not in the routine, because window callbacks, End and
  // OnDestroy also have to reach it.
  locks_ = std::move(held);
  running_ = true;
  ended_ = false;
  StartRoutine(Exchange(), "Exchange");
}

bool ExchangeCardControl::Found(const std::string& token) const {
  return std::find(foundUsers_.begin(), foundUsers_.end(), token) != foundUsers_.end();
}

bool ExchangeCardControl::Notified(const std::string& token) const {
  return std::find(notifiedUsers_.begin(), notifiedUsers_.end(), token) != notifiedUsers_.end();
}

// Radio, window and connection answers are written to shared flags owned jointly by callback and
// wait. An answer that comes after its deadline, or after the routine is gone, still writes to
// live memory.
engine::Routine ExchangeCardControl::Exchange() {
  engine::Ref<ExchangeCardControl> self = this;
  // 1. Permission.
  {
    auto answer = std::make_shared<std::optional<BluetoothScan::RequestPermissionResult>>();
    BluetoothScan::RequestPermission([answer](BluetoothScan::RequestPermissionResult result) { *answer = result; });
    const Deadline deadline(kPermissionWaitSeconds);
    engine::WaitUntil wait([answer, deadline] { return answer->has_value() || deadline.passed(); });
    co_await wait;
    if (!answer->has_value()) engine::Log::Error("The permission request never answered");
    // No answer by the deadline counts as a refusal and takes the same path.
    if (answer->value_or(BluetoothScan::RequestPermissionResult::Denied) !=
        BluetoothScan::RequestPermissionResult::Granted) {
      // Input has to be free while the window is up or the player could not close it; the lock is
      // taken again once it closes.
      locks_.Release();
      auto closed = std::make_shared<bool>(false);
      engine::GameObject* window = engine::Instantiate(permissionNotGrantedWindow);
      WindowControl* control = window ? window->GetComponent<WindowControl>() : nullptr;
      if (control) {
        control->onComplete = [closed](int32_t) { *closed = true; };
      } else {
        engine::Log::Error("No permission window " + permissionNotGrantedWindow);
        *closed = true;
      }
      engine::WaitUntil closing([closed] { return *closed; });
      co_await closing;
      locks_ = kit::InputLock::Take();
      // Asked afresh because the player may have granted the permission while the window was open;
      // in that case the exchange carries on.
      if (!BluetoothScan::IsPermissionGranted()) {
        End(false);
        co_return;
      }
    }
  }
  // 2. Bluetooth, with one retry after the system prompt.
  engine::Log::Info("Try to set bluetooth active");
  if (!BluetoothScan::IsActive()) {
    // The first pass tries the radio as it is; the second shows the system prompt, waits half a
    // second and tries again. The callback's own result is ignored: it only ends the wait, and
    // IsActive decides.
    for (int attempt = 0; attempt < 2 && !BluetoothScan::IsActive(); ++attempt) {
      if (attempt == 1) {
        BluetoothScan::RequestOpenBluetooth();
        co_await engine::WaitSeconds(0.5);
      }
      auto done = std::make_shared<bool>(false);
      BluetoothScan::SetBluetoothActive([done](bool) { *done = true; });
      const Deadline deadline(kRadioWaitSeconds);
      engine::WaitUntil wait([done, deadline] { return *done || deadline.passed(); });
      co_await wait;
      if (!*done) engine::Log::Error("The radio did not answer its initialisation in time");
    }
    if (!BluetoothScan::IsActive()) {
      locks_.Release();
      engine::GameObject* window = engine::Instantiate(bluetoothNotOpenedWindow);
      WindowControl* control = window ? window->GetComponent<WindowControl>() : nullptr;
      // The routine has returned by the time the window closes, so this callback ends the
      // exchange. It takes the lock back first because End passes it on to the UI.
      auto finish = [self](int32_t) {
        if (!self) return;
        self->locks_ = kit::InputLock::Take();
        self->End(false);
      };
      if (control) {
        control->onComplete = finish;
      } else {
        engine::Log::Error("No Bluetooth window " + bluetoothNotOpenedWindow);
        finish(0);
      }
      co_return;
    }
  }
  // 3. Socket.
  engine::Log::Info("Bluetooth is active, try to connect to server");
  // One ceiling covers connecting, the token and the scan together: if connecting and the token
  // take 5 seconds, the scan has 5 fewer. The permission and radio steps before it do not count.
  const Deadline ceiling(kCeilingSeconds);
  token_.reset();
  exchangeIsRunning_ = true;
  // Set before the listeners and the connection, so that a failure or a destroy from here on goes
  // through a real disconnect.
  socketHeld_ = true;
  // The listeners are in place before the connection is opened, so an early message finds its
  // handler.
  QylvaneServer::SetMessageListener(kTokenMessage, [self](const std::optional<std::string>& payload) {
    if (!self) return;
    self->token_ = payload.value_or("");
    // The token names this player to anyone listening: the log says only that it came.
    engine::Log::Info("Token: (" + std::to_string(self->token_->size()) + " characters)");
  });
  QylvaneServer::SetMessageListener(kUpdateUsersMessage, [self](const std::optional<std::string>& payload) {
    if (self) self->OnUpdateUsers(payload.value_or(""));
  });
  QylvaneServer::SetMessageListener(kStaticCardMessage, [self](const std::optional<std::string>& payload) {
    if (self) self->OnGetStaticCard(payload.value_or(""));
  });
  // Lowering this flag is how the server's message ends the scan wait further down.
  QylvaneServer::SetMessageListener(kDisconnect, [self](const std::optional<std::string>&) {
    if (self) self->exchangeIsRunning_ = false;
  });
  // `connected` means that an answer came, good or bad; `failed` tells which. If neither is set,
  // the wait ended because the socket closed or the ceiling passed.
  auto connected = std::make_shared<bool>(false);
  auto failed = std::make_shared<bool>(false);
  QylvaneServer::ConnectWebSocket([connected, failed](bool success) {
    *connected = true;
    *failed = !success;
    engine::Log::Info(std::string("Connect to server: ") + (success ? "True" : "False"));
  });
  {
    engine::WaitUntil wait([connected, ceiling] {
      return *connected || QylvaneServer::SocketIOStatus() == engine::SocketIOState::Closed || ceiling.passed();
    });
    co_await wait;
  }
  if (*failed || !*connected || QylvaneServer::SocketIOStatus() == engine::SocketIOState::Closed) {
    NetworkFailure();
    co_return;
  }
  // 4. Token.
  engine::Log::Info("Connected to server, try to start exchange card");
  SendSocketMessage("start_exchange_card", nullptr);
  {
    engine::WaitUntil wait([self, ceiling] {
      return !self || self->token_.has_value() || QylvaneServer::SocketIOStatus() == engine::SocketIOState::Closed ||
             ceiling.passed();
    });
    co_await wait;
  }
  // Covers the ceiling as well: when it passes with no token, the optional is still empty.
  if (!token_ || QylvaneServer::SocketIOStatus() == engine::SocketIOState::Closed) {
    NetworkFailure();
    co_return;
  }
  // 5. Advertise.
  foundUsers_ = {*token_};
  // The player's own token opens both lists, so hearing it back is not treated as a new peer and a
  // card carrying it is not shown. It also stays in the user list that is sent.
  notifiedUsers_ = {*token_};
  updatePending_ = false;
  capLogged_ = false;
  BluetoothScan::SetClientName(*token_);
  engine::Log::Info("Start advertising");
  {
    auto done = std::make_shared<bool>(false);
    // A refused advert does not end the exchange: the flag is set by hand so the wait below
    // passes, and scanning for others still goes ahead.
    if (auto started = BluetoothScan::StartAdvertising([done] { *done = true; }); !started) {
      engine::Log::Error("Advertising failed: " + started.error());
      *done = true;
    }
    const Deadline deadline(kRadioWaitSeconds);
    engine::WaitUntil wait([done, deadline] { return *done || deadline.passed(); });
    co_await wait;
    if (!*done) engine::Log::Error("Advertising did not start in time");
  }
  // 6. Scan until the server ends the exchange, the socket goes or the ceiling comes.
  engine::Log::Info("Start scanning");
  BluetoothScan::StartScanning([self](const std::string&, const std::string& token) {
    if (self) self->OnPeerFound(token);
  });
  {
    engine::WaitUntil wait([self, ceiling] {
      return !self || !self->exchangeIsRunning_ || !QylvaneServer::SocketIOConnected() || ceiling.passed();
    });
    co_await wait;
  }
  // Has to come before LetGoOfSocket, which clears the flag tested here. If the exchange is still
  // running and connected, only the ceiling can have ended the wait.
  if (exchangeIsRunning_ && QylvaneServer::SocketIOConnected())
    engine::Log::Warning("The exchange reached its ceiling");
  LetGoOfSocket();
  // 7. Stop.
  engine::Log::Info("Exchange is over, try to stop scanning and advertising");
  BluetoothScan::StopScanning();
  {
    // Teardown goes from scan to advert to radio, each answer waited for under its own deadline,
    // so a silent radio delays the card sync but cannot block it.
    auto done = std::make_shared<bool>(false);
    BluetoothScan::StopAdvertising([done] { *done = true; });
    const Deadline deadline(kRadioWaitSeconds);
    engine::WaitUntil wait([done, deadline] { return *done || deadline.passed(); });
    co_await wait;
  }
  engine::Log::Info("Bluetooth is stopped");
  {
    auto done = std::make_shared<bool>(false);
    BluetoothScan::BluetoothDeInitialize([done] { *done = true; });
    const Deadline deadline(kRadioWaitSeconds);
    engine::WaitUntil wait([done, deadline] { return *done || deadline.passed(); });
    co_await wait;
  }
  engine::Log::Info("Bluetooth is deinitialized");
  // 8. Sync.
  SyncOwnQylcards([self](bool ok) {
    if (!self) return;
    if (ok) {
      self->End(true);
    } else {
      // The sync's own failure popup (or the request layer's) has been shown.
      self->End(false);
    }
  });
}

// The scan reports the same name many times, so known tokens drop out here. The cap counts the
// whole list, the player's own token and those added from server messages included.
void ExchangeCardControl::OnPeerFound(const std::string& token) {
  if (token.empty() || Found(token)) return;
  if (foundUsers_.size() >= kMaxFoundUsers) {
    if (!capLogged_) engine::Log::Warning("Too many nearby players; later ones are not reported");
    capLogged_ = true;
    return;
  }
  foundUsers_.push_back(token);
  updatePending_ = true;
  FlushUpdateUsers();
}

// Sends the whole list, not just the new tokens, and no more often than the interval allows. When
// it is too early or the socket is down, updatePending_ stays set and Update tries again next
// frame; peers heard in between share one message.
void ExchangeCardControl::FlushUpdateUsers() {
  if (!updatePending_ || Now() - lastUpdateSent_ < kUpdateUsersInterval) return;
  if (!exchangeIsRunning_ || !QylvaneServer::SocketIOConnected()) return;
  updatePending_ = false;
  lastUpdateSent_ = Now();
  UpdateUsersParams params;
  params.users = foundUsers_;
  SendSocketMessage("update_users", &params);
}

void ExchangeCardControl::Update() { FlushUpdateUsers(); }

// Takes the cards the server has matched and passes on those that are new to this exchange and not
// already held in their current form. Unreadable text changes nothing.
void ExchangeCardControl::OnUpdateUsers(const std::string& json) {
  engine::Log::Info("Update users");
  auto read = engine::ReadJson<ReceivedCardParams>(json);
  if (!read) {
    engine::Log::Error("Unreadable exchanged cards: " + read.error());
    return;
  }
  const User* user = SessionHooks::Current().User();
  std::vector<ReceivedCardInfo> shown;
  for (ReceivedCardInfo& card : read->cards) {
    const std::string token = card.token.value_or("");
    // A token learned from the server counts as found, so hearing it later over the radio does not
    // cause another report.
    if (!Found(token)) foundUsers_.push_back(token);
    if (Notified(token)) continue;
    notifiedUsers_.push_back(token);
    if (user) {
      const auto created = card.qylcard.CreateTime();
      // A held card counts as current only if it was exchanged after this one was created. Held
      // since 10:00 and created at 09:00, it is skipped; created anew at 11:00, it is shown again.
      // If either time cannot be read, the card is shown.
      const bool owned = std::any_of(user->ownQylcards.qylcards.begin(), user->ownQylcards.qylcards.end(),
                                     [&](const OwnQylcardInfo& own) {
                                       const auto at = own.ExchangeTime();
                                       return own.userId == card.userId && at && created && *at > *created;
                                     });
      if (owned) continue;
    }
    shown.push_back(std::move(card));
  }
  if (exchangeCardUIControl && !shown.empty()) exchangeCardUIControl->AddCards(shown);
}

// Records the named cards as owned, shows those the catalogue describes, then strikes them off the
// user's waiting list. Without a user the cards are still shown, but nothing is recorded.
void ExchangeCardControl::OnGetStaticCard(const std::string& json) {
  engine::Log::Info("Get static card");
  auto read = engine::ReadJson<StaticCardParams>(json);
  if (!read) {
    engine::Log::Error("Unreadable static cards: " + read.error());
    return;
  }
  User* user = SessionHooks::Current().User();
  // Taken once, so the cards of one message carry the same exchange time.
  const std::string stamp = UtcStamp(engine::Time::Current().wallClock().UtcNow());
  std::vector<ReceivedCardInfo> shown;
  const StaticCardsInfoAsset& statics = StaticCards();
  for (const std::string& id : read->cards) {
    if (user) {
      OwnStaticQylcardInfo owned;
      owned.cardId = id;
      owned.exchangeTime = stamp;
      user->ownQylcards.staticQylcards.push_back(owned);
    }
    auto definition = std::find_if(statics.staticCardsInfo.begin(), statics.staticCardsInfo.end(),
                                   [&](const StaticCardsInfo& info) { return info.cardId == id; });
    // An id the catalogue does not know has already been recorded above; it just has nothing to
    // show.
    if (definition == statics.staticCardsInfo.end()) continue;
    ReceivedCardInfo card;
    card.userId = definition->cardId;
    card.userName = definition->cardName;
    card.qylcard = definition->qylcard;
    shown.push_back(std::move(card));
  }
  if (exchangeCardUIControl && !shown.empty()) exchangeCardUIControl->AddCards(shown);
  if (user) {
    auto& pending = user->staticQylcards;
    // The pending list names the items ("qylcard." + id); the message names the cards.
    std::erase_if(pending, [&](const std::string& waiting) {
      return std::any_of(read->cards.begin(), read->cards.end(),
                         [&](const std::string& id) { return waiting == id || waiting == "qylcard." + id; });
    });
  }
}

// Brings the user's card list up to date, by adding the missing cards if the counts agree and by
// fetching the whole list if not. The callback sits in a shared pointer because the success and
// failure paths both need it.
void ExchangeCardControl::SyncOwnQylcards(std::function<void(bool)> onDone) {
  engine::Log::Info("Sync own qylcards");
  auto report = std::make_shared<std::function<void(bool)>>(std::move(onDone));
  auto fail = [report](const QylvaneServer::ErrorResult& error) {
    CardHolderControl::ResetSyncTime();
    auto done = [report] {
      if (*report) (*report)(false);
    };
    // For these statuses the result is reported straight away; for others it waits until the popup
    // is done.
    if (RequestLayerShowedPopup(error)) {
      done();
    } else {
      NetworkErrorPopup(done);
    }
  };
  User* user = SessionHooks::Current().User();
  if (!user) {
    fail({});
    return;
  }
  const auto& cards = user->ownQylcards.qylcards;
  // Asks for cards after the serial of the first card in the list, or with -1 when the list is
  // empty, the same value the full fetch below uses.
  const int32_t serialAfter = cards.empty() ? -1 : cards.front().cardSerial;
  QylvaneServer::FetchOwnQylcard(
      serialAfter,
      [report, fail](const FetchOwnQylcardResult& result) {
        // The user is looked up again in each reply, since the session may have changed while the
        // request was under way and the earlier pointer may no longer hold.
        User* now = SessionHooks::Current().User();
        if (!now) {
          fail({});
          return;
        }
        auto finish = [report] {
          if (User* u = SessionHooks::Current().User()) u->ownQylcards.SortQylcards(StaticCards());
          if (*report) (*report)(true);
        };
        auto& list = now->ownQylcards.qylcards;
        // With 5 cards held and cardsBefore 5, two new cards are appended to make 7. With
        // cardsBefore 6 the lists have drifted apart, so the second request replaces the local
        // list outright.
        if (result.cardsBefore == static_cast<int32_t>(list.size())) {
          list.insert(list.end(), result.cards.begin(), result.cards.end());
          finish();
          return;
        }
        QylvaneServer::FetchOwnQylcard(
            -1,
            [finish](const FetchOwnQylcardResult& full) {
              if (User* u = SessionHooks::Current().User()) u->ownQylcards.qylcards = full.cards;
              finish();
            },
            fail);
      },
      fail);
}

// The socket goes first, and its listeners with it, so no cards arrive behind the popup. The
// exchange ends only when the popup is done.
void ExchangeCardControl::NetworkFailure() {
  LetGoOfSocket();
  engine::Ref<ExchangeCardControl> self = this;
  NetworkErrorPopup([self] {
    if (self) self->End(false);
  });
}

// Several paths can lead here, so ended_ lets only the first through until StartExchangeCard
// clears it. running_ drops before the UI is told, so a new start made from ExchangeOver is not
// turned away. The lock moves to the UI, or is released when there is none.
void ExchangeCardControl::End(bool succeed) {
  if (ended_) return;
  ended_ = true;
  running_ = false;
  if (exchangeCardUIControl) {
    exchangeCardUIControl->ExchangeOver(succeed, std::move(locks_));
  } else {
    locks_.Release();
  }
}

// Can be called from the scan's end, a failure and OnDestroy alike; socketHeld_ makes repeated
// calls do nothing.
void ExchangeCardControl::LetGoOfSocket() {
  if (!socketHeld_) return;
  socketHeld_ = false;
  exchangeIsRunning_ = false;
  // The disconnect clears every listener, ours with them.
  QylvaneServer::DisconnectWebSocket();
}

// Cleans up when the object goes in mid-exchange: socket, lock and radio are let go without
// calling End, so the UI gets no result.
void ExchangeCardControl::OnDestroy() {
  LetGoOfSocket();
  locks_.Release();
  BluetoothScan::BluetoothDeInitialize(nullptr);
}

}  // namespace qylvane
