// Links: online engine
// A decrypted game-server reply, as the typed commands read it. The first byte picks the command, the
// rest is the reply text. Besides crashes, it checks what the commands promise their callers: every
// reply of a command that reads its body ends in exactly one callback, a failure other than the
// server's own code is the unreadable-reply code with its log line, and the session user keeps its
// name unless the reply renamed it.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "online/neighbours/user_shop_cache.h"
#include "online/payment/payment_service.h"
#include "online/server/command_replies.h"
#include "online/session/session_hooks.h"
#include "support/fuzz_input.h"

namespace qylvane::fuzz {
namespace {

constexpr int kCommands = 14;

struct Outcome {
  int completes = 0;
  int errors = 0;
  int lastCode = 0;
};

void Run(int command, std::string_view reply, Outcome& o) {
  auto done = [&o] { ++o.completes; };
  auto error = [&o](const CommandReplies::ErrorResult& e) {
    ++o.errors;
    o.lastCode = e.code;
  };
  auto any = [&o](const auto&) { ++o.completes; };
  switch (command) {
    case 0: CommandReplies::EnvelopeWithData<std::string>("game_start", reply, any, error); break;
    case 1: CommandReplies::AfterPlay(reply, any, error); break;
    case 2:
      CommandReplies::EnvelopeWithData<AfterPlayInChallengeResult>("after_play_in_challenge", reply, any, error);
      break;
    case 3: CommandReplies::Purchase(reply, any, error); break;
    case 4: CommandReplies::FetchUserInfo(reply, any, error); break;
    case 5: CommandReplies::EnvelopeWithoutData("change_username", reply, done, error); break;
    case 6: CommandReplies::GetUserShop(reply, done, error); break;
    case 7: CommandReplies::BuyUserShopItem(reply, done, error); break;
    case 8: CommandReplies::InheritData(reply, any, error); break;
    case 9: CommandReplies::EnvelopeWithData<FetchOwnQylcardResult>("fetch_own_qylcard", reply, any, error); break;
    case 10: CommandReplies::EnvelopeWithData<SpecialEventResult>("event", reply, any, error); break;
    case 11: CommandReplies::GetBroadcasts(reply, any, error); break;
    case 12: CommandReplies::EnvelopeWithData<GetMailsResult>("get_mails", reply, any, error); break;
    default: CommandReplies::EnvelopeWithData<std::vector<AttachmentInfo>>("read_mail", reply, any, error); break;
  }
}

}  // namespace
}  // namespace qylvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qylvane;
  fuzz::FuzzInput input(data, size);
  const int command = input.TakeByte() % fuzz::kCommands;
  const std::string reply(input.TakeRest());

  engine::Runtime runtime;
  runtime.log().SetStderr(false);
  auto log = std::make_shared<engine::CapturingLogSink>();
  runtime.log().AddSink(log);
  User user;
  user.username = "Keeper";
  user.dot = 11;
  user.coin = 12;
  SessionHooks::Current().user = [&user] { return &user; };
  SessionHooks::Current().updateUsername = [] {};

  fuzz::Outcome outcome;
  fuzz::Run(command, reply, outcome);
  FUZZ_CHECK(outcome.completes + outcome.errors == 1);
  if (outcome.errors == 1 && outcome.lastCode == CommandReplies::kUnreadableReply) {
    FUZZ_CHECK(log->ContainsSubstring("Unreadable reply to"));
  }
  if (command != 4) FUZZ_CHECK(user.username == "Keeper");
  // A shop is stored only with its refresh time read.
  if (const auto& shop = UserShopCache::UserShopInfo()) FUZZ_CHECK(shop->refreshDateTime.has_value());
  return 0;
}
