// The one table of the canvases' sorting orders: which screen-wide canvas draws over which. A canvas
// with a higher order draws later (on top) and takes touches first. Screens take their order from here,
// never a number of their own.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace qylvane::kit {

enum class SortingLayer {
  Screen,         // a scene's own screen
  Play,           // the level's head-up display
  Pause,          // the pause screens over the level
  Ticker,         // the broadcast ticker over every screen
  Popups,         // popup windows, under the touch blocker
  ItemsPopup,     // the items-received panel, over the popups that lead to it
  AccountWindow,  // the account service's window
  Toasts,         // toasts over everything, taking no touches
};

struct SortingLayers {
  struct Row {
    SortingLayer layer;
    std::string_view name;
    int order;
  };
  // Bottom to top.
  static constexpr std::array<Row, 8> kRows{{
      {SortingLayer::Screen, "screen", 0},
      {SortingLayer::Play, "play", 10},
      {SortingLayer::Pause, "pause", 30},
      {SortingLayer::Ticker, "ticker", 850},
      {SortingLayer::Popups, "popups", 900},
      {SortingLayer::ItemsPopup, "items-popup", 920},
      {SortingLayer::AccountWindow, "account-window", 950},
      {SortingLayer::Toasts, "toasts", 2000},
  }};

  static constexpr int Order(SortingLayer layer) {
    for (const Row& row : kRows)
      if (row.layer == layer) return row.order;
    return 0;
  }
  // The layer of a name as a layout file would give it ("popups"); none for an unknown name.
  static constexpr std::optional<SortingLayer> ByName(std::string_view name) {
    for (const Row& row : kRows)
      if (row.name == name) return row.layer;
    return std::nullopt;
  }
};

}  // namespace qylvane::kit
