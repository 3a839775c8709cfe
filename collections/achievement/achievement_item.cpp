/*
 * Fills one achievement row and keeps its new-item dot in step with a saved flag. SetInfo looks
 * the flag up under a key made from the achievement id and the user id, and remembers that key
 * only when the flag is set. HideNewHintDot later clears the flag through the remembered key, so
 * it does nothing before SetInfo has run.
 */
#include "collections/achievement/achievement_item.h"

#include "collections/achievement/achievement_rules.h"
#include "core/save/save_management.h"
#include "core/text/multi_language_service.h"

namespace qylvane {

void AchievementItem::SetInfo(const AchievementInfo& info, const std::string& userId,
                              std::chrono::seconds localUtcOffset) {
  const std::string& id = info.achievementId;
  if (nameText) nameText->SetText(MultiLanguageService::GetLocaleText(AchievementRules::NameKey(id)));
  if (descriptionText) descriptionText->SetText(MultiLanguageService::GetLocaleText(AchievementRules::DescKey(id)));
  if (title1Text) title1Text->SetText(MultiLanguageService::GetLocaleText(AchievementRules::Title1Key(id)));
  if (title2Text) title2Text->SetText(MultiLanguageService::GetLocaleText(AchievementRules::Title2Key(id)));
  if (obtainedDateText) {
    obtainedDateText->SetText(MultiLanguageService::FormatLocaleText(
        "collections.achievement.achieveTime", {AchievementRules::AchieveTimeString(info.getTime, localUtcOffset)}));
  }
  const std::string key = SaveManagement::GetNewItemKey(id, userId);
  if (SaveManagement::Current().LoadBool(key, false)) {
    if (newHintDot) newHintDot->SetActive(true);
    hintDotKey_ = key;
  } else {
    // A row without the flag forgets the key of an earlier fill, so HideNewHintDot writes nothing
    // for it.
    hintDotKey_.reset();
  }
}

void AchievementItem::HideNewHintDot() {
  if (!hintDotKey_ || hintDotKey_->empty()) return;
  SaveManagement::Current().SaveBool(*hintDotKey_, false);
  if (newHintDot) newHintDot->SetActive(false);
}

}  // namespace qylvane
