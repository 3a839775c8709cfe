/*
 * Keeps the dot total apart from the text showing it, so a gain can be counted before it is
 * revealed; SetDot comes first, then PreAddDot, then StartGetDotAnime.
 */
#include "songselect/results/dot_control.h"

#include <string>

namespace qylvane {

void DotControl::SetDot(int32_t n) {
  dotNum_ = n;
  if (dotText) dotText->SetText(std::to_string(n));
}

void DotControl::PreAddDot(int32_t n) {
  // With 120 shown and 30 gained, the total is 150 at once, while dotText still reads 120 until
  // RefreshDot.
  dotNum_ += n;
  if (newDotText) newDotText->SetText(std::to_string(n));
}

void DotControl::RefreshDot() {
  if (dotText) dotText->SetText(std::to_string(dotNum_));
}

void DotControl::SetState(int32_t state) {
  state_ = state;
  if (group) group->SetAlpha(state == 1 ? 1.0f : 0.0f);
}

void DotControl::StartGetDotAnime() { StartRoutine(GetDotAnime(), "GetDotAnime"); }

engine::Routine DotControl::GetDotAnime() {
  co_await engine::WaitSeconds(kGainToTotalSeconds);
  if (gain) gain->SetActive(false);
  RefreshDot();
}

void DotFullControl::SetDot(int32_t n) {
  if (dotText) dotText->SetText(std::to_string(n));
}

void DotFullControl::HideBar() {
  if (bar) bar->SetActive(false);
}

void DotFullControl::HideBubble() {
  if (bubble) bubble->SetActive(false);
}

}  // namespace qylvane
