// The row of up to seven stars for the best completion rate of the selected difficulty. SetStar shows a
// count at once; UpdateStar animates a change after a play (StarRowPlan): the row slides to its new
// centre, new stars come in on the target row one after another, and seven stars end in the golden
// ripple. Its fourteen stars (seven a row) are made from the star template when the row first updates.
#pragma once

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/ui/rect_transform.h"
#include "songselect/panel/star_info.h"
#include "songselect/panel/star_row_plan.h"

namespace qylvane {

class StarsDisplayControl : public engine::Behaviour {
 public:
  static constexpr float kMoveSeconds = 0.3f;

  // The empty seats, the row shown before a change and the row new stars come in on.
  engine::Ref<engine::RectTransform> seats;
  engine::Ref<engine::RectTransform> movable;
  engine::Ref<engine::RectTransform> atTarget;
  // The template key of one star (a StarInfo).
  std::string starTemplate;
  StarRowPlan::Timing timing;

  std::vector<engine::Ref<StarInfo>> movableStars;
  std::vector<engine::Ref<StarInfo>> atTargetStars;

  void SetStar(int count);
  // The change after a play; its caller waits until it ends.
  engine::Routine UpdateStar(int from, int to);

 protected:
  void Start() override { MakeStars(); }

 private:
  void MakeStars();
  engine::Routine MoveRows(float fromX, float toX);
  StarInfo* StarOf(StarRowPlan::Row row, int star) const;
};

}  // namespace qylvane
