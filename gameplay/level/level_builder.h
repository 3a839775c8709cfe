// The level builder: when the level scene starts it asks the mode controller for the run's parameters
// and turns the chart into scene objects (a canvas per canvas move, a group per line with its segments,
// an object per note, end markers for holds and for segments that cross canvases), orders the notes for
// the judge, computes their times in seconds and the combo count, and raises `loadOver`.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/render/material.h"
#include "gameplay/level/level_update_order.h"
#include "gameplay/modes/inside_level_params.h"

namespace qylvane {
class LevelInformation;
class LineInformation;
class NoteInformation;
}  // namespace qylvane

namespace qylvane::InLevel {

class LevelControl : public engine::Behaviour {
 public:
  // Its Start precedes every other level component's.
  static constexpr int kExecutionOrder = LevelUpdateOrder::kBuilder;

  engine::Ref<LevelInformation> levelInformation;
  // Template keys (engine::Templates).
  std::string canvasTemplate;
  std::string lineGroupTemplate;
  std::string segmentTemplate;
  // By note type: tap, drag, hold.
  std::array<std::string, 3> noteTemplates;
  std::string endPointTemplate;
  // Parent of every line group.
  engine::Ref<engine::GameObject> LinesGroupsObject;
  // Pool names (engine::ObjectPools); notePools by a note renderer plan's pool index.
  std::vector<std::string> notePools;
  std::string linePool;
  std::string ringPool;
  // The notes' outer colour, theme 0's note colour once built.
  std::shared_ptr<engine::Material> noteOutsideMaterial;

  // Builds the level from parameters already completed by the mode controller. Start calls it with
  // what the registered controller returns.
  void Build(const InsideLevelParams& params);

  // How finely a static segment of length `length` (world units) is sampled: every step-th of the
  // easing curve's 101 samples.
  static int StaticSampleStep(float length);
  // The most points a segment is drawn with: one per 1 % of its length, ends included.
  static constexpr int kMaxSegmentPoints = 101;

 protected:
  void Start() override;

 private:
  void BuildCanvases();
  void BuildLines();
  void PlaceNote(const Note& note, LineInformation& segment);
  void OrderForJudge();
  void ComputeTimes();

  std::vector<int> canvasIds_;
  std::vector<engine::Ref<NoteInformation>> movingNotes_;
  std::vector<engine::Ref<LineInformation>> dynamicLines_;
};

}  // namespace qylvane::InLevel
