// A row of the bio titles tab and its two cells. A cell shows its title and one of three backgrounds
// (plain, picked, saved); a cell with the empty key (the short side of the last rows) cannot be picked.
// The row's new-item dot follows the flag of its right (second) title.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"

namespace qylvane {

class CollectionsBioTabControl;

class BioItemPart : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> title;
  std::array<engine::Ref<engine::GameObject>, 3> titleBG;
  engine::Color normalColor = engine::Color::White();

  void SetInfo(CollectionsBioTabControl& tab, bool isLeft, std::string key, std::function<void()> clickAction);
  void SetTitleSelected(bool selected);
  void SetTitleSet(bool set);
  void Click();
  const std::string& Key() const { return key_; }
  bool isLeft() const { return isLeft_; }
  // Which background shows: 0 plain, 1 picked, 2 saved.
  int Look() const;

 private:
  void Show(int index, bool shown);
  bool Shown(int index) const;

  engine::Ref<CollectionsBioTabControl> tab_;
  std::string key_;
  std::function<void()> onClick_;
  bool isLeft_ = true;
};

class BioItem : public engine::Behaviour {
 public:
  engine::Ref<BioItemPart> Left, Right;
  engine::Ref<engine::GameObject> newBioHintDot;

  void SetInfo(CollectionsBioTabControl& tab, const std::string& key1, const std::string& key2);
  void HideNewBioHintDot();
  const std::optional<std::string>& hintDotKey() const { return hintDotKey_; }

 private:
  std::optional<std::string> hintDotKey_;
};

}  // namespace qylvane
