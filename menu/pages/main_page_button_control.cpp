/*
 * Fills a pooled carousel button from a page's data: colour, name, spacing, picture and hint dot.
 * SetPos places it and SetButtonInfo can refill it for another page, while ReturnToPool gives back
 * both the picture and the button. The last hint key and colour are kept so the dot can be
 * refreshed alone.
 */
#include "menu/pages/main_page_button_control.h"

#include <algorithm>
#include <optional>

#include "core/save/save_management.h"
#include "core/text/multi_language_service.h"
#include "engine/core/game_object.h"
#include "engine/render/object_pools.h"
#include "menu/carousel/page_rules.h"
#include "online/session/session_hooks.h"

namespace qylvane::menu {

void MainPageButtonControl::Awake() {
  // Saved before SetButtonInfo overwrites it, for names that have no spacing rule.
  if (tipSpacing) templateSpacing_ = tipSpacing->characterSpacing;
}

void MainPageButtonControl::SetPos(int position) {
  engine::RectTransform& rect = engine::RectTransform::Of(gameObject());
  // Both anchors sit at the middle of the position's cell, one parent width per position: position
  // 2 gives x = 2.5.
  const float x = static_cast<float>(position) + 0.5f;
  rect.SetAnchorMin({x, 0.5f});
  rect.SetAnchorMax({x, 0.5f});
}

void MainPageButtonControl::SetButtonInfo(const MainPageButton& page, int position) {
  pageIndex = position;
  if (mainColor) mainColor->SetColor(page.mainColor);
  const std::string name = MultiLanguageService::GetLocaleText(page.tipText, page.tipText);
  if (tipText) tipText->SetText(name);
  if (tipSpacing) {
    // The rule's spacing is in units of the name's rectangle; the effect counts hundredths of its
    // world scale.
    const float scale = std::max(engine::RectTransform::Of(tipSpacing->gameObject()).lossyScale().y, 0.0001f);
    // A rule value of 6 at world scale 0.02 becomes 6 / (100 * 0.02) = 3. The lower bound above
    // keeps a zero scale from dividing by zero.
    const std::optional<float> spacing = PageRules::NameSpacing(name);
    tipSpacing->characterSpacing = spacing ? *spacing / (100.0f * scale) : templateSpacing_;
  }
  if (picture_) engine::ObjectPools::Current().Return(*picture_);
  // Cleared at once, so a page without a pool leaves no reference to a picture already returned.
  picture_ = nullptr;
  if (imagePos && engine::ObjectPools::Current().Has(page.image)) {
    picture_ = engine::ObjectPools::Current().Get(page.image, imagePos.Get());
    // A picture lent again keeps its anchors; it stands at their centre.
    if (picture_) engine::RectTransform::Of(*picture_).SetAnchoredPosition({0, 0});
  }
  engine::RectTransform::Of(gameObject()).SetLocalScale({1, 1, 1});
  SetHintDot(page.hintDotKey, page.mainColor);
}

int MainPageButtonControl::HintValue(const std::string& key) {
  const User* user = SessionHooks::Current().User();
  // Without a user or key the value is 0, which keeps the dot off. The stored key ends in the
  // user's id, so accounts on one device keep separate dots.
  if (!user || key.empty()) return 0;
  return SaveManagement::Current().LoadInt(key + "_" + user->_id, 0);
}

void MainPageButtonControl::SetHintDot(const std::string& key, engine::Color color) {
  if (newHintDot) newHintDot->SetActive(HintValue(key) > 0);
  for (const auto& background : hintDotBackgrounds)
    if (background) background->SetColor(color);
  lastKey_ = key;
  lastColor_ = color;
  queried_ = true;
}

void MainPageButtonControl::SetHintDot() {
  // Does nothing until a page has been set. The key is passed as a copy because the callee assigns
  // its parameter to lastKey_.
  if (queried_) SetHintDot(std::string(lastKey_), lastColor_);
}

void MainPageButtonControl::ReturnToPool() {
  // The picture came from its own pool, so it goes back separately, before the button itself.
  if (picture_) engine::ObjectPools::Current().Return(*picture_);
  picture_ = nullptr;
  engine::ObjectPools::Current().Return(gameObject());
}

}  // namespace qylvane::menu
