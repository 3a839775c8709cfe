// The two toast templates, built in code for the 1080 x 1920 reference screen: a root canvas drawn over
// every screen, a dark panel hanging from the top edge with an accent bar, and the
// texts. The roots are stored inactive, so a toast does not show before its turn.
#pragma once

#include "ui/kit/sorting_layers.h"

namespace qylvane {

struct ToastTemplates {
  static constexpr const char* kNormalToast = "NormalToast";
  static constexpr const char* kGotAchievementToast = "GotAchievementToast";
  // Over the screens and the popups.
  static constexpr int kSortOrder = kit::SortingLayers::Order(kit::SortingLayer::Toasts);
  // The panel, in reference units: its size and its gap to the top edge when shown.
  static constexpr float kPanelWidth = 960;
  static constexpr float kPanelHeight = 210;
  static constexpr float kTopMargin = 72;

  // Registers both with engine::Templates (again replaces them).
  static void Register();
};

}  // namespace qylvane
