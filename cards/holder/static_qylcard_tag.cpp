/*
 * Sets the badge from the session's user and hides it when there is none; Shows() holds the rule
 * and depends on its arguments alone.
 */
#include "cards/holder/static_qylcard_tag.h"

#include "online/session/game_features.h"
#include "online/session/session_hooks.h"

namespace qylvane {

bool StaticQylcardTag::Shows(const User& user, bool renameUnavailable) {
  return !TextOf(user.qylcard.layoutId).empty() && !user.staticQylcards.empty() && !renameUnavailable;
}

void StaticQylcardTag::CheckStaticQylcard() {
  User* user = SessionHooks::Current().User();
  const bool show = user && Shows(*user, GameFeatures::ChangeUsernameUnavailable());
  if (tagObject) tagObject->SetActive(show);
}

}  // namespace qylvane
