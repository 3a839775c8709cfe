/*
 * Keeps two rows of seven stars and plays the plan's steps on them. Stars from before a change sit
 * on the movable row, which slides together with the seats; new ones appear on the target row,
 * which already stands at the destination. UpdateStar first resets both rows through SetStar, then
 * waits for the time of each step.
 */
#include "songselect/panel/stars_display_control.h"

#include "engine/core/templates.h"
#include "engine/core/time.h"

namespace qylvane {

namespace {

void PlaceRow(const engine::Ref<engine::RectTransform>& row, float x) {
  if (row) row->SetAnchoredPosition({x, 0});
}

}  // namespace

void StarsDisplayControl::MakeStars() {
  // Start and SetStar both come here, so whichever is first makes the stars and later calls leave
  // them.
  if (!movableStars.empty() || starTemplate.empty()) return;
  const auto make = [this](engine::RectTransform* row, std::vector<engine::Ref<StarInfo>>& into) {
    for (int k = 0; k < StarRowPlan::kStars; ++k) {
      engine::GameObject* made = row ? engine::Instantiate(starTemplate, &row->gameObject()) : nullptr;
      StarInfo* star = made ? made->GetComponent<StarInfo>() : nullptr;
      if (star)
        engine::RectTransform::Of(*made).SetAnchoredPosition({StarRowPlan::kSpacing * static_cast<float>(k), 0});
      // An empty entry is kept when no star was made, so an index still means the same seat.
      into.emplace_back(star);
    }
  };
  make(movable.Get(), movableStars);
  make(atTarget.Get(), atTargetStars);
}

StarInfo* StarsDisplayControl::StarOf(StarRowPlan::Row row, int star) const {
  const auto& list = row == StarRowPlan::Row::Movable ? movableStars : atTargetStars;
  return star >= 0 && static_cast<size_t>(star) < list.size() ? list[static_cast<size_t>(star)].Get() : nullptr;
}

void StarsDisplayControl::SetStar(int count) {
  MakeStars();
  PlaceRow(seats, StarRowPlan::X(count));
  PlaceRow(movable, StarRowPlan::X(count));
  for (int k = 0; k < static_cast<int>(movableStars.size()); ++k) {
    if (StarInfo* star = movableStars[static_cast<size_t>(k)].Get()) {
      if (k < count) {
        star->Show(count == StarRowPlan::kStars);
      } else {
        star->Hide();
      }
    }
  }
  for (auto& star : atTargetStars) {
    if (star) star->Hide();
  }
}

engine::Routine StarsDisplayControl::UpdateStar(int from, int to) {
  SetStar(from);
  if (from == to) co_return;
  // Runs beside the steps, so new stars come in while the old ones slide.
  StartRoutine(MoveRows(StarRowPlan::X(from), StarRowPlan::X(to)), "MoveRows");
  PlaceRow(atTarget, StarRowPlan::X(to));
  // Each step waits for its time since the start, so the frames' rounding does not add up along the row.
  const double start = engine::Time::Current().time();
  const auto reached = [start](double at) {
    // The small tolerance keeps rounding in the subtraction from costing an extra frame.
    return engine::WaitUntil([start, at] { return engine::Time::Current().time() - start >= at - 1e-9; });
  };
  for (const StarRowPlan::Step& step : StarRowPlan::Steps(from, to, timing)) {
    co_await reached(step.at);
    StarInfo* star = StarOf(step.row, step.star);
    if (!star) continue;
    switch (step.kind) {
      case StarRowPlan::Step::Kind::Into: star->Into(); break;
      case StarRowPlan::Step::Kind::Wave: star->Wave(); break;
      case StarRowPlan::Step::Kind::Upgrade: star->Upgrade(); break;
    }
  }
  // Gives the last motion time to end before the caller goes on.
  co_await reached(StarRowPlan::EndTime(from, to, timing));
}

engine::Routine StarsDisplayControl::MoveRows(float fromX, float toX) {
  for (float t = 0; t < kMoveSeconds;) {
    // Fast at first, then slowing: at half the time, k is 1 - 0.5 * 0.5 = 0.75.
    const float k = 1 - (1 - t / kMoveSeconds) * (1 - t / kMoveSeconds);
    PlaceRow(seats, fromX + (toX - fromX) * k);
    PlaceRow(movable, fromX + (toX - fromX) * k);
    co_await engine::NextFrame();
    t += static_cast<float>(engine::Time::Current().deltaTime());
  }
  PlaceRow(seats, toX);
  PlaceRow(movable, toX);
}

}  // namespace qylvane
