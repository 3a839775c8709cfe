// A main-menu page as a large pooled button: the page's picture (from the page's own pool), its name
// with the spacing the name asks for, its colour, and its hint dot, shown while the page's stored
// per-user hint value is above 0. It stands at one carousel position inside the menu's button parent,
// which spans one screen width, so the view at position x is centred when the carousel shows x.
#pragma once

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "menu/pages/main_page_button.h"
#include "ui/text/text_spacing.h"

namespace qylvane::menu {

class MainPageButtonControl : public engine::Behaviour {
 public:
  static constexpr const char* kPool = "MainPageButton";

  // Set in the template.
  engine::Ref<engine::Text> tipText;
  engine::Ref<TextSpacing> tipSpacing;
  engine::Ref<engine::Image> mainColor;
  engine::Ref<engine::GameObject> imagePos;
  engine::Ref<engine::Button> button;
  engine::Ref<engine::GameObject> newHintDot;
  std::vector<engine::Ref<engine::Image>> hintDotBackgrounds;

  // The carousel position this view stands at.
  int pageIndex = 0;

  void SetPos(int position);
  void SetButtonInfo(const MainPageButton& page, int position);
  void SetHintDot(const std::string& key, engine::Color color);
  // Repeats the last query, when there was one.
  void SetHintDot();
  // The picture and then the view itself back to their pools.
  void ReturnToPool();

  // The stored hint value of `key` for the signed-in user (0 when absent or without a user).
  static int HintValue(const std::string& key);

 protected:
  void Awake() override;

 private:
  engine::Ref<engine::GameObject> picture_;
  std::string lastKey_;
  engine::Color lastColor_;
  bool queried_ = false;
  float templateSpacing_ = 0;
};

}  // namespace qylvane::menu
