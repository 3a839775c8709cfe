/*
 * Turns the typed name, then the server's code, into an Outcome for the caller to carry out;
 * nothing is sent or shown here.
 */
#include "cards/bar/rename_rule.h"

#include <regex>

namespace qylvane {

bool RenameRule::Matches(std::string_view name) {
  static const std::regex rule(kUsernameRule);
  return std::regex_match(name.begin(), name.end(), rule);
}

RenameRule::Outcome RenameRule::ForInput(std::string_view name) {
  // Tested before the rule, which would answer a cancelled input with the invalid-name popup.
  if (name.empty()) return {};
  if (!Matches(name)) return {Step::Popup, "system.hint", "account.inputUserNameInvalid"};
  return {Step::Send, {}, {}};
}

RenameRule::Outcome RenameRule::ForCode(int32_t code) {
  if (code == 0) return {Step::Done, {}, {}};
  // The request layer answers these statuses with popups of its own.
  if (code == -401 || code == -403 || code == -503) return {};
  // Must follow the three statuses above, which are negative too.
  if (code < 0) return {Step::Retry, "system.error", "system.networkErrorRetry"};
  if (code == 3) return {Step::Popup, "system.hint", "account.changeUsernameUnavailable"};
  if (code == 1) return {Step::Popup, "system.hint", "account.inputUserNameInvalid"};
  return {Step::Popup, "system.error", "system.networkErrorNoReturn"};
}

// Without a '#', find gives npos and the whole name stays; "Ann#12" becomes "Ann".
std::string RenameRule::Shown(std::string_view name) { return std::string(name.substr(0, name.find('#'))); }

}  // namespace qylvane
