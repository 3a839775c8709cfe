// One placed note in the level scene: its chart data, its segment, its times in seconds, the hold's
// end marker and body, and the plans of the renderers that draw it.
#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "gameplay/chart/note.h"
#include "gameplay/objects/renderer_plan.h"

namespace qylvane {

class LineInformation;

class NoteInformation : public engine::Behaviour {
 public:
  engine::Ref<LineInformation> lineInformation;
  InLevel::Note noteData;
  // Has borrowed its renderers.
  bool isActive = false;
  // Hit and gone.
  bool destroyed = false;
  float realTime = 0.0f;
  float holdEndRealTime = 0.0f;
  engine::Ref<engine::Transform> holdEndFlag;
  // The transform whose y scale stretches the hold body.
  engine::Ref<engine::Transform> holdLine;
  float lastFrameHoldLineLength = 0.0f;
  // Pinned to its judge ring.
  bool isStaticNote = false;
  bool missed = false;
  bool inChallengeTime = false;
  std::vector<int> fingerIds;
  std::vector<RendererPlan> noteRenderers;
  int _index = 0;

  // Every plan not yet active borrows from its pool.
  void Appear();
  // Every active plan returns its renderer.
  void Disappear();
  // Every borrowed renderer starts trigger `eventIndex`: 0 the note was missed (or a hold was let go
  // early), 1 a hold ended. Both end the note's looks: the events give the renderers back to their
  // pools when they have played, and the note does not borrow again.
  void SendRendererEvent(int eventIndex);
};

}  // namespace qylvane
