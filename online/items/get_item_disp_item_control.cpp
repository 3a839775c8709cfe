/*
 * Fills one tile from an item entry and plays its intro after a delay. SetInfo first hides the
 * parts that depend on the type, then shows and writes those the entry needs; it returns false
 * when no tile can be made, and the caller must then discard the object. PlayIntroAnim is separate
 * so that the panel can stagger its tiles.
 */
#include "online/items/get_item_disp_item_control.h"

#include <string>

#include "core/app/game_manager.h"
#include "core/app/simple_coroutine.h"
#include "core/catalogue/level.h"
#include "core/catalogue/level_control.h"
#include "core/text/multi_language_service.h"
#include "engine/core/log.h"

namespace qylvane {

namespace {

// Scene references may be unset; this helper and Write skip those.
void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

void Write(const engine::Ref<engine::Text>& text, const std::string& value) {
  if (text) text->SetText(value);
}

}  // namespace

bool GetItemDispItemControl::SetInfo(const VisibleItemInfo& info, engine::Color backgroundColor) {
  using Type = VisibleItemType;
  if (backgroundImage) backgroundImage->SetColor(backgroundColor);
  // Everything is hidden first, so the cases below only switch parts on and a second SetInfo
  // leaves no icon from the first.
  for (const auto* icon : {&dot, &coin, &art, &layout, &bio, &track}) Show(*icon, false);
  Show(count, false);
  if (overflowText) overflowText->gameObject().SetActive(info.type == Type::Overflow);
  const std::string times = "x" + std::to_string(info.num);
  switch (info.type) {
    case Type::Dot:
    case Type::Coin:
      Show(info.type == Type::Dot ? dot : coin, true);
      Write(itemName, info.name);
      Show(count, true);
      Write(countText, times);
      return true;
    case Type::Track: {
      GameManager* root = GameManager::Instance();
      const LevelControl* levels = root ? root->levelControl.Get() : nullptr;
      const std::shared_ptr<Level> level = levels ? levels->GetLevelById(info.name) : nullptr;
      // Tested before the icon and name are written. Showable drops such tracks beforehand, but
      // SetInfo also holds for callers that have not filtered.
      if (!level) {
        engine::Log::Error("The items popup has no level '" + info.name + "': its tile is left out");
        return false;
      }
      Show(track, true);
      // A level without music info still gets a tile, with nothing after the line break.
      Write(itemName, MultiLanguageService::GetLocaleText("collections.track") + "\n" +
                          (level->musicInfo ? level->musicInfo->musicName : std::string()));
      if (trackCoverLoader && level->levelInfo) trackCoverLoader->SetCode(level->levelInfo->illustrationId);
      return true;
    }
    case Type::Illustration:
      Show(art, true);
      Write(itemName, info.name);
      return true;
    case Type::Layout:
    case Type::Bio:
      Show(info.type == Type::Layout ? layout : bio, true);
      Write(itemName, info.name);
      // A single layout or bio shows no count, while dots and coins show theirs even at "x1".
      Show(count, info.num >= 2);
      Write(countText, times);
      return true;
    case Type::Overflow:
      Write(itemName, "");
      Write(overflowText, "+" + std::to_string(info.num));
      return true;
  }
  // Reached for a type value that none of the cases covers.
  return false;
}

void GetItemDispItemControl::PlayIntroAnim(float delay) {
  engine::Behaviour* host = GameManager::Instance();
  // The delay may outlast the tile, for instance when a new Show clears the grid, so the timer
  // checks this reference before playing.
  engine::Ref<GetItemDispItemControl> self(this);
  SimpleCoroutine::SimpleDelay(host ? *host : *this, delay, [self] {
    if (!self) return;
    if (self->anim1) self->anim1->Play();
    if (self->anim2) self->anim2->Play();
  });
}

}  // namespace qylvane
