// Gives the level's colour themes their look: the chart's normal theme when the level is built, and
// the transitions into and out of its stretches of challenge time, where a circular mask grows over
// the screen in the stretch's theme and shrinks again when the stretch ends.
#pragma once

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/render/material.h"
#include "gameplay/chart/challenge_time.h"
#include "gameplay/chart/theme.h"
#include "gameplay/level/level_update_order.h"

namespace engine {
class SpriteRenderer;
class Transform;
}  // namespace engine

namespace qylvane {

namespace InLevel {
struct Chart;
}
class LevelInformation;

class ChallengeTimeControl : public engine::Behaviour {
 public:
  static constexpr int kExecutionOrder = LevelUpdateOrder::kChallengeTime;
  // Theme colours by place.
  static constexpr int kBackgroundColor = 0;
  static constexpr int kNoteColor = 1;
  static constexpr int kUiColor = 2;
  // The mask's scale once it covers the screen, and where it grows from (entering) or shrinks
  // towards (leaving), in world units.
  static constexpr float kMaskFullScale = 30.0f;
  static constexpr float kMaskEnterY = -5.0f;
  static constexpr float kMaskLeaveY = 5.0f;
  // Quadratic out.
  static constexpr int kMaskEase = 2;

  engine::Ref<LevelInformation> levelInformation;
  engine::Ref<engine::Transform> challengeTimeMask;
  // The background in the base theme's colour, and the background seen through the mask.
  std::vector<engine::Ref<engine::SpriteRenderer>> defaultGameMasks;
  std::vector<engine::Ref<engine::SpriteRenderer>> gameMasks;
  std::vector<std::shared_ptr<engine::Material>> hitFxMaterial;
  // The notes' colour outside and inside the mask.
  std::shared_ptr<engine::Material> noteOutsideMaterial;
  std::shared_ptr<engine::Material> noteInsideMaterial;
  // The next stretch to begin.
  int nowChallengeTimeIndex = 0;
  // Stretches that have begun and are not closed yet, the top at the back, each with its theme (one of
  // the level's chart, which outlives this, or one without colours). Themes are held by address, so
  // that a stretch beginning or ending copies no colour list: steady play allocates nothing.
  std::vector<std::pair<InLevel::ChallengeTime, const InLevel::Theme*>> activeChallengeTimes;

  // Applies theme 0 of the level's chart and starts watching the stretches; called by the builder.
  void InstantiateNormalTheme();

  // The colours as the level's drawing reads them. Outside the mask: the base theme of the latest
  // transition (theme 0 until one runs); inside it: the theme it switched to or away from. The
  // current theme is what fills the screen once the latest transition has run to its end.
  const InLevel::Theme& OutsideTheme() const { return *outsideTheme_; }
  const InLevel::Theme& InsideTheme() const { return *insideTheme_; }
  const InLevel::Theme& CurrentTheme() const { return entering_ ? *insideTheme_ : *outsideTheme_; }
  // The eased share of the mask's growth (0 = no mask, 1 = it covers the screen).
  float MaskCoverage() const { return maskCoverage_; }
  bool TransitionRunning() const { return transition_.running; }

  // Theme of stretch `index`: themes[index + 1], or the last theme when there are fewer; none when
  // the chart has no theme.
  static const InLevel::Theme* ThemeOf(const InLevel::Chart& chart, int index);
  // A theme's default colours, and a theme without any (it changes nothing).
  static const InLevel::Theme& DefaultTheme();
  static const InLevel::Theme& NoColours();

 protected:
  void Update() override;

 private:
  // The mask's growth or shrinking from one theme to another, a step a frame. It is stepped by the
  // watcher routine, which lives as long as the level, rather than being a routine of its own: a
  // transition then takes no routine memory when a stretch begins or ends.
  struct Transition {
    bool running = false;
    bool enter = false;
    float changeTime = 0.0f;
    float progress = 0.0f;
    std::optional<engine::Color> baseUi;
    std::optional<engine::Color> challengeUi;
  };

  engine::Routine Watch();
  // Replaces the running transition: applies the two themes and takes the first step.
  void StartChangeTheme(const InLevel::Theme* baseTheme, const InLevel::Theme* challengeTheme, bool enter,
                        float changeTime, float offset);
  // One frame of the running transition; its last sets the final colours and ends it.
  void StepTransition();
  void SetMask(float coverage);
  void SetHitFxColor(engine::Color color);
  void SetUiColor(engine::Color color);

  // The chart's theme 0 once applied; until then the default theme.
  const InLevel::Theme* defaultTheme_ = &DefaultTheme();
  const InLevel::Theme* outsideTheme_ = defaultTheme_;
  const InLevel::Theme* insideTheme_ = defaultTheme_;
  bool entering_ = false;
  float maskCoverage_ = 0.0f;
  Transition transition_;
  engine::RoutineHandle watcher_;
};

}  // namespace qylvane
