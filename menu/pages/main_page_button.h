// One page of the main menu's carousel, as scene data: its name, the pool of its picture, its colour,
// its click event, the scene it leads to (none: only the click runs), its entry check and the stored
// key of its hint dot.
#pragma once

#include <string>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/ui/event_list.h"
#include "menu/main/main_page_button_predicator.h"

namespace qylvane::menu {

struct MainPageButton {
  // Locale key of the page's name.
  std::string tipText;
  // Name of the object pool that gives the page's picture (also the picture's sprite key).
  std::string image;
  engine::Color mainColor = engine::Color::White();
  engine::EventList<> onClick;
  std::string targetScene;
  engine::Ref<MainPageButtonPredicator> predicator;
  std::string hintDotKey;
};

}  // namespace qylvane::menu
