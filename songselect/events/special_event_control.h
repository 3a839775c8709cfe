// The kept registry of the special events: per disc, the live processors in catalogue order. A
// rebuild makes them from the catalogue's special levels whose track is still locked; a processor's
// template is looked up by its key among the registered templates (native components only: nothing
// downloaded is run), and a key that names none is skipped with an error. The song selection shows a
// disc's processors when it shows the disc and hides them when it leaves it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/catalogue/special_level_info.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "songselect/events/event_processer.h"

namespace qylvane {

class SpecialEventControl : public engine::Behaviour {
 public:
  static constexpr const char* kObjectName = "SpecialEventControl";

  // The live registry; null without one.
  static SpecialEventControl* Instance();
  // The live registry, made (and kept across scene loads) when there is none.
  static SpecialEventControl& Ensure();

  // Rebuilds every processor from the catalogue (the app root's level model and asset list).
  void Init();
  void Init(const std::vector<SpecialLevelInfo>& specialLevels);
  void SongListShow(const std::string& discName, LevelSelectControl& levelSelect);
  void SongListHide(const std::string& discName);
  void EventOver(const std::string& discName, EventProcesser* processer);

  const std::vector<engine::Ref<EventProcesser>>* Processers(const std::string& discName) const;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  std::map<std::string, std::vector<engine::Ref<EventProcesser>>> processerListDic_;
};

}  // namespace qylvane
