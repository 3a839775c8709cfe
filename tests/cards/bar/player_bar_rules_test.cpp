// The player bar's rules: what a press does, which names may be sent and what each answer shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cards/bar/player_bar_press.h"
#include "cards/bar/rename_rule.h"

namespace qylvane {
namespace {

using Action = PlayerBarPress::Action;
using Step = RenameRule::Step;

// Rows meet several conditions at once to pin the order. With the lock taken, even a default name
// is ignored; with a default name, a hidden bar and an empty layout still lead to the rename
// prompt. Moving a check in Decide breaks one of these rows.
TEST(PlayerBarPress, TheChecksRunInOrderLockDefaultNameShownCardLayout) {
  struct Case {
    const char* name;
    PlayerBarPress::State state;
    Action action;
  };
  // The state's fields are, in order: lock taken, name, renaming off, bar shown, card shown and
  // layout id. Each row after the first departs from the free state, the only one that shows the
  // card.
  const std::vector<Case> cases = {
      {"free", {false, "Mara", false, true, false, "layout.dusk"}, Action::ShowCard},
      {"lock taken this frame", {true, "New Tovrak", false, true, false, "layout.dusk"}, Action::Ignored},
      {"default name", {false, "New Tovrak", false, true, false, "layout.dusk"}, Action::RenamePrompt},
      {"default name, bar hidden", {false, "New Tovrak", false, false, false, ""}, Action::RenamePrompt},
      {"default name, renaming off",
       {false, "New Tovrak", true, true, false, "layout.dusk"},
       Action::RenameUnavailable},
      {"bar hidden", {false, "Mara", false, false, false, "layout.dusk"}, Action::Nothing},
      {"card already shown", {false, "Mara", false, true, true, "layout.dusk"}, Action::Nothing},
      {"no layout", {false, "Mara", false, true, false, ""}, Action::Nothing},
  };
  // A failing row does not stop the rest, and its name tells which one it was.
  for (const Case& c : cases) EXPECT_EQ(PlayerBarPress::Decide(c.state), c.action) << c.name;
}

TEST(RenameRule, NamesOfOneToTenAsciiLettersOrDigitsAreSentOthersAreRefused) {
  const RenameRule::Outcome invalid{Step::Popup, "system.hint", "account.inputUserNameInvalid"};
  struct Case {
    const char* input;
    RenameRule::Outcome outcome;
  };
  // Ten letters pass and eleven fail, which fixes the upper bound. Empty input gives the default
  // Outcome instead of the popup. The last row guards against a match that overlooks a trailing
  // line break.
  const std::vector<Case> cases = {
      {"Mara", {Step::Send, {}, {}}},
      {"abcdefghij", {Step::Send, {}, {}}},
      {"R2D2", {Step::Send, {}, {}}},
      {"", {}},
      {"abcdefghijk", invalid},
      {"Mara Lee", invalid},
      {"Mara_Lee", invalid},
      {"Mára", invalid},
      {"Mara\n", invalid},
  };
  for (const Case& c : cases) EXPECT_EQ(RenameRule::ForInput(c.input), c.outcome) << c.input;
}

TEST(RenameRule, EachAnswerOfTheServerHasItsPopup) {
  struct Case {
    int code;
    RenameRule::Outcome outcome;
  };
  // The codes -401, -403 and -503 expect the same default Outcome as an empty input, with no popup
  // texts. Code 1 reuses the text for a name refused before sending, while 3 has its own under the
  // same title.
  const std::vector<Case> cases = {
      {0, {Step::Done, {}, {}}},
      {-1, {Step::Retry, "system.error", "system.networkErrorRetry"}},
      {-2, {Step::Retry, "system.error", "system.networkErrorRetry"}},
      {-401, {}},
      {-403, {}},
      {-503, {}},
      {3, {Step::Popup, "system.hint", "account.changeUsernameUnavailable"}},
      {1, {Step::Popup, "system.hint", "account.inputUserNameInvalid"}},
      {7, {Step::Popup, "system.error", "system.networkErrorNoReturn"}},
  };
  for (const Case& c : cases) EXPECT_EQ(RenameRule::ForCode(c.code), c.outcome) << c.code;
}

// The cut falls at the first hash and nothing else is trimmed: spaces stay, a name without a hash
// is whole, and one that starts with a hash shows as empty.
TEST(RenameRule, ANameShowsUpToItsFirstHash) {
  EXPECT_EQ(RenameRule::Shown("Mara#1234"), "Mara");
  EXPECT_EQ(RenameRule::Shown("Mara"), "Mara");
  EXPECT_EQ(RenameRule::Shown("#1234"), "");
  EXPECT_EQ(RenameRule::Shown("New Tovrak#77"), "New Tovrak");
}

}  // namespace
}  // namespace qylvane
