/*
 * Each frame moves the column a step toward the target set by SetMove, then applies the resulting
 * alphas and height to the dots that exist.
 */
#include "frontend/settings/settings_offset_dot_move_control.h"

#include "core/app/game_manager.h"
#include "frontend/settings/offset_dots.h"

namespace qylvane {

void SettingsOffsetDotMoveControl::Update() {
  // Step returns the target itself once close, so this comparison does come true.
  if (nowMove == targetMove) return;
  nowMove = OffsetDots::Step(nowMove, targetMove, GameManager::DeltaTime());
  const OffsetDots::Look look = OffsetDots::Draw(nowMove);
  for (size_t i = 0; i < dots.size(); ++i) {
    engine::Image* dot = dots[i].Get();
    if (!dot) continue;
    engine::Color c = dot->color();
    c.a = look.alphas[i];
    dot->SetColor(c);
  }
  if (rectTransform) rectTransform->SetAnchoredPosition({0, look.y});
}

}  // namespace qylvane
