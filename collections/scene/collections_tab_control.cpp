/*
 * Gathers the tab pages under the contents and moves between them. Start fills tabs_, ToTab
 * carries out an accepted switch, and EndLerp lifts the block that ToTab sets. One index serves
 * both tabs_ and tabNameTween, so pages and buttons must keep the same order.
 */
#include "collections/scene/collections_tab_control.h"

#include "collections/scene/collections_control.h"
#include "collections/scene/tab_switch_rules.h"

namespace qylvane {

void CollectionsTabControl::Start() {
  tabs_.clear();
  if (!contents) return;
  for (engine::GameObject* child : contents->gameObject().children()) {
    if (CollectionsTab* tab = child->GetComponent<CollectionsTab>()) {
      tab->SetVisible(false);
      tabs_.emplace_back(tab);
    }
  }
  if (!tabs_.empty() && tabs_[0]) tabs_[0]->SetVisible(true);
  for (size_t i = 0; i < tabNameTween.size(); ++i)
    if (tabNameTween[i]) tabNameTween[i]->SetState(i == 0 ? 1 : 0);
}

void CollectionsTabControl::ToTab(int32_t targetTab) {
  // Tested before the lock, so a refused tap does not use up the frame's one operation. It also
  // keeps both indices into tabs_ within range.
  if (!TabSwitchRules::MayAskLock(onLerp_, currentTab_, targetTab, static_cast<int>(tabs_.size()))) return;
  if (!CollectionsControl::GetOperationLock()) return;
  ++switches_;
  if (changeTabSE) changeTabSE->Play();
  const bool goLeft = TabSwitchRules::GoLeft(currentTab_, targetTab);
  CollectionsTab* from = tabs_[currentTab_].Get();
  CollectionsTab* to = tabs_[targetTab].Get();
  if (from) from->PlayLerpAnim(false, goLeft);
  if (to) to->PlayLerpAnim(true, goLeft);
  if (from) from->OnTabChanged(false);
  if (to) to->OnTabChanged(true);
  if (currentTab_ < static_cast<int32_t>(tabNameTween.size()) && tabNameTween[currentTab_])
    tabNameTween[currentTab_]->SetState(0);
  if (targetTab < static_cast<int32_t>(tabNameTween.size()) && tabNameTween[targetTab])
    tabNameTween[targetTab]->SetState(1);
  // Changed after the calls above, so a page's OnTabChanged still finds the old index in
  // currentTab().
  currentTab_ = targetTab;
  onLerp_ = true;
  StartRoutine(EndLerp(), "CollectionsTabControl.Lerp");
}

engine::Routine CollectionsTabControl::EndLerp() {
  // Longer than the 0.35 s slides of CollectionsPage, so both have ended before another switch is
  // accepted.
  co_await engine::WaitSeconds(kLerpSeconds);
  onLerp_ = false;
}

void CollectionsTabControl::OnBack() {
  for (const engine::Ref<CollectionsTab>& tab : tabs_)
    if (tab) tab->OnBack();
}

}  // namespace qylvane
