/*
 * Keeps one registry of live event processors and rebuilds it on request. Init gathers the discs
 * and special levels, lets EventPlan::Build choose what is needed, then instantiates each template
 * and starts its processor. The song selection's show and hide calls are passed on to the
 * processors of one disc. A processor leaves through the callback given to it at Init, which ends
 * in EventOver.
 */
#include "songselect/events/special_event_control.h"

#include "core/app/game_manager.h"
#include "core/app/scene_manager.h"
#include "core/catalogue/asset_list.h"
#include "core/catalogue/asset_manager.h"
#include "core/catalogue/level_control.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "online/payment/payment_service.h"
#include "songselect/events/event_rules.h"

namespace qylvane {

namespace {

// The instance lives in the current engine runtime's state rather than in a global, so it belongs
// to that runtime.
struct RegistryState {
  engine::Ref<SpecialEventControl> instance;
};

RegistryState& State() { return engine::Runtime::Current().Get<RegistryState>(); }

}  // namespace

SpecialEventControl* SpecialEventControl::Instance() { return State().instance.Get(); }

SpecialEventControl& SpecialEventControl::Ensure() {
  if (SpecialEventControl* live = Instance()) return *live;
  engine::GameObject& object = engine::World::Current().Create(kObjectName);
  return object.AddComponent<SpecialEventControl>();
}

void SpecialEventControl::Awake() {
  // A second registry removes its own object and leaves the registered one in place.
  if (Instance() && Instance() != this) {
    engine::Destroy(&gameObject());
    return;
  }
  State().instance = this;
  if (SceneManager* scenes = GameManager::CurrentSceneManager()) scenes->DontDestroyOnLoadScene(gameObject());
}

void SpecialEventControl::OnDestroy() {
  // The check matters for a rejected duplicate: its destruction must not clear the registration of
  // the live instance.
  if (Instance() == this) State().instance = nullptr;
}

void SpecialEventControl::Init() {
  GameManager* root = GameManager::Instance();
  const AssetManager* assets = root ? root->assetManager.Get() : nullptr;
  // The catalogue's loader sits on the app root when nothing pointed the root at it.
  if (!assets && root) assets = root->gameObject().GetComponent<AssetManager>();
  // Without an asset list the rebuild still runs with no special levels, which removes the
  // existing processors.
  Init(assets && assets->assetList ? assets->assetList->specialLevels : std::vector<SpecialLevelInfo>{});
}

void SpecialEventControl::Init(const std::vector<SpecialLevelInfo>& specialLevels) {
  // Old processors are destroyed directly rather than through EventOver, which would erase from
  // the list being walked.
  for (auto& [disc, list] : processerListDic_) {
    for (const auto& processer : list)
      if (processer) engine::Destroy(&processer->gameObject());
  }
  processerListDic_.clear();
  std::vector<std::pair<std::string, std::vector<std::shared_ptr<Level>>>> discs;
  if (GameManager* root = GameManager::Instance(); root && root->levelControl) {
    for (const auto& disc : root->levelControl->GetAllDiscs(true))
      if (disc) discs.emplace_back(disc->Name(), disc->Levels());
  }
  const EventPlan plan = EventPlan::Build(discs, specialLevels, &PaymentService::TrackUnlocked);
  for (const auto& [disc, events] : plan.byDisc) {
    // Creates the entry even when the disc has no events, so Processers returns an empty list for
    // a known disc and null only for an unknown one.
    auto& list = processerListDic_[disc];
    for (const PlannedEvent& planned : events) {
      engine::GameObject* made = engine::Instantiate(planned.processorKey, &gameObject());
      EventProcesser* processer = made ? made->GetComponent<EventProcesser>() : nullptr;
      if (!processer) {
        engine::Log::Error("Special event template `" + planned.processorKey + "` has no processor");
        if (made) engine::Destroy(made);
        continue;
      }
      // The processor must be listed before Init, because Init starts the event. One that ends
      // itself during its start calls EventOver at once, which has to find it here to remove it.
      list.emplace_back(processer);
      // The callback holds engine references instead of raw pointers, so a call arriving after the
      // registry or the processor is destroyed does nothing.
      engine::Ref<SpecialEventControl> self(this);
      engine::Ref<EventProcesser> bound(processer);
      processer->Init(disc, planned.level, [self, disc, bound] {
        if (self && bound) self->EventOver(disc, bound.Get());
      });
    }
  }
}

void SpecialEventControl::SongListShow(const std::string& discName, LevelSelectControl& levelSelect) {
  const auto found = processerListDic_.find(discName);
  if (found == processerListDic_.end()) return;
  // A processor may end itself while shown; the copy keeps the walk valid.
  const std::vector<engine::Ref<EventProcesser>> list = found->second;
  for (const auto& processer : list)
    if (processer) processer->Show(levelSelect);
}

void SpecialEventControl::SongListHide(const std::string& discName) {
  const auto found = processerListDic_.find(discName);
  if (found == processerListDic_.end()) return;
  // Hiding walks a copy for the same reason as showing: EventOver erases from the stored list.
  const std::vector<engine::Ref<EventProcesser>> list = found->second;
  for (const auto& processer : list)
    if (processer) processer->Hide();
}

void SpecialEventControl::EventOver(const std::string& discName, EventProcesser* processer) {
  const auto found = processerListDic_.find(discName);
  if (found == processerListDic_.end() || !processer) return;
  // The entry goes first, then the whole game object made from the template, not just the
  // processor component.
  std::erase_if(found->second, [processer](const engine::Ref<EventProcesser>& p) { return p.Get() == processer; });
  engine::Destroy(&processer->gameObject());
}

const std::vector<engine::Ref<EventProcesser>>* SpecialEventControl::Processers(const std::string& discName) const {
  const auto found = processerListDic_.find(discName);
  return found == processerListDic_.end() ? nullptr : &found->second;
}

}  // namespace qylvane
