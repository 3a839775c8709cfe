// The base of a special event's processor: one piece of behaviour attached to a disc while a track of
// it is still locked. The registry makes it from its template, initialises it (which starts it), shows
// and hides it with its disc in the song selection, and destroys it when it ends itself (EventOver) or
// at the next rebuild.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/catalogue/level.h"
#include "engine/core/behaviour.h"

namespace qylvane {

class LevelSelectControl;

class EventProcesser : public engine::Behaviour {
 public:
  std::string DiscName;
  std::shared_ptr<Level> LevelInfo;
  std::function<void()> EventOver;

  void Init(std::string discName, std::shared_ptr<Level> level, std::function<void()> eventOver) {
    DiscName = std::move(discName);
    LevelInfo = std::move(level);
    EventOver = std::move(eventOver);
    StartEvent();
  }

  virtual void StartEvent() = 0;
  virtual void Show(LevelSelectControl& levelSelect) = 0;
  virtual void Hide() = 0;

 protected:
  void End() {
    if (auto over = EventOver) over();
  }
};

}  // namespace qylvane
