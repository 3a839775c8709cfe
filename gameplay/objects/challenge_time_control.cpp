#include "gameplay/objects/challenge_time_control.h"

#include <optional>

#include "core/app/game_clock.h"
#include "core/maths/get_ease.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "gameplay/chart/chart.h"
#include "gameplay/level/level_clock_state.h"
#include "gameplay/level/level_information.h"
#include "gameplay/modes/in_level_control.h"

namespace qylvane {

namespace {

using InLevel::Theme;

// A theme may list fewer colours than it should; a missing colour leaves what it would have set.
std::optional<engine::Color> ColorOf(const Theme& theme, int place) {
  if (place < 0 || place >= static_cast<int>(theme.colorsList.size())) return std::nullopt;
  return theme.colorsList[place].ToColor();
}

void SetMaterialColor(const std::shared_ptr<engine::Material>& material, std::optional<engine::Color> color) {
  if (material && color) material->properties.SetColor(engine::Renderer::kColorProperty, *color);
}

void SetSpriteColors(const std::vector<engine::Ref<engine::SpriteRenderer>>& sprites,
                     std::optional<engine::Color> color) {
  if (!color) return;
  for (const auto& sprite : sprites)
    if (sprite) sprite->SetColor(*color);
}

}  // namespace

const Theme& ChallengeTimeControl::DefaultTheme() {
  static const Theme theme;
  return theme;
}

const Theme& ChallengeTimeControl::NoColours() {
  static const Theme theme{{}};
  return theme;
}

const Theme* ChallengeTimeControl::ThemeOf(const InLevel::Chart& chart, int index) {
  if (chart.themes.empty()) return nullptr;
  const size_t place = static_cast<size_t>(index) + 1;
  return place < chart.themes.size() ? &chart.themes[place] : &chart.themes.back();
}

void ChallengeTimeControl::InstantiateNormalTheme() {
  if (!levelInformation) return;
  const InLevel::Chart& chart = levelInformation->chart;
  if (chart.themes.empty() || chart.themes[0].colorsList.empty()) {
    engine::Log::Error("该谱面未设置颜色");
    return;
  }
  defaultTheme_ = &chart.themes[0];
  outsideTheme_ = insideTheme_ = defaultTheme_;
  entering_ = false;
  // Every stretch may be open at once; the stack never grows during play.
  activeChallengeTimes.reserve(chart.challengeTimes.size());
  SetSpriteColors(defaultGameMasks, ColorOf(*defaultTheme_, kBackgroundColor));
  // The notes start in the normal theme too: no transition has set them yet, and the shared materials
  // may still hold an earlier level's colours.
  SetMaterialColor(noteOutsideMaterial, ColorOf(*defaultTheme_, kNoteColor));
  SetMaterialColor(noteInsideMaterial, ColorOf(*defaultTheme_, kNoteColor));
  if (auto ui = ColorOf(*defaultTheme_, kUiColor)) {
    SetUiColor(*ui);
    SetHitFxColor(*ui);
  }
  StopRoutine(watcher_);
  watcher_ = StartRoutine(Watch(), "ChallengeTimeWatcher");
}

void ChallengeTimeControl::Update() {
  if (!levelInformation || !LevelClockState::Plays(*levelInformation)) return;
  const InLevel::Chart& chart = levelInformation->chart;
  const float now = levelInformation->nowTime;
  while (nowChallengeTimeIndex >= 0 && nowChallengeTimeIndex < static_cast<int>(chart.challengeTimes.size()) &&
         chart.challengeTimes[nowChallengeTimeIndex].start <= now) {
    const InLevel::ChallengeTime& stretch = chart.challengeTimes[nowChallengeTimeIndex];
    // A stretch that ends where it starts holds no note and is not shown: it would flash the mask in
    // and out (a chart without challenge time has one at beat 0).
    if (stretch.end > stretch.start) {
      const Theme* theme = ThemeOf(chart, nowChallengeTimeIndex);
      activeChallengeTimes.emplace_back(stretch, theme ? theme : &NoColours());
    }
    ++nowChallengeTimeIndex;
  }
}

engine::Routine ChallengeTimeControl::Watch() {
  // The stretch whose transition was started last, by its place in the stack: only this routine
  // pops, and pushes go above it, so a place names one stretch for as long as it is remembered.
  std::optional<size_t> last;
  const Theme* lastTheme = &NoColours();
  while (true) {
    bool started = true;
    if (!levelInformation) {
      started = false;
    } else if (activeChallengeTimes.empty()) {
      if (last) {
        StartChangeTheme(defaultTheme_, lastTheme, false, 0.0f, 0.0f);
        last.reset();
      } else {
        started = false;
      }
    } else if (!last || *last != activeChallengeTimes.size() - 1) {
      const auto& top = activeChallengeTimes.back();
      StartChangeTheme(last ? lastTheme : defaultTheme_, top.second, true, top.first.transTime, 0.0f);
      last = activeChallengeTimes.size() - 1;
      lastTheme = top.second;
    } else if (activeChallengeTimes.back().first.end <= levelInformation->nowTime) {
      const float now = levelInformation->nowTime;
      const std::pair<InLevel::ChallengeTime, const Theme*> ended = activeChallengeTimes.back();
      activeChallengeTimes.pop_back();
      // Stretches nested inside the one that ended end with it.
      while (!activeChallengeTimes.empty() && activeChallengeTimes.back().first.end <= ended.first.end)
        activeChallengeTimes.pop_back();
      const Theme* base = activeChallengeTimes.empty() ? defaultTheme_ : activeChallengeTimes.back().second;
      const float bpm = levelInformation->chart.bPM;
      // The exit starts as far along as the song already is past the stretch's end.
      const float offset = bpm > 0.0f ? (now - ended.first.end) / bpm * 60.0f : 0.0f;
      StartChangeTheme(base, ended.second, false, ended.first.transTime, offset);
      if (activeChallengeTimes.empty()) {
        last.reset();
      } else {
        last = activeChallengeTimes.size() - 1;
        lastTheme = base;
      }
    } else {
      started = false;
    }
    // A transition started in this frame has taken its first step.
    if (!started && transition_.running) StepTransition();
    co_await engine::NextFrame();
  }
}

void ChallengeTimeControl::StartChangeTheme(const Theme* baseTheme, const Theme* challengeTheme, bool enter,
                                            float changeTime, float offset) {
  outsideTheme_ = baseTheme;
  insideTheme_ = challengeTheme;
  entering_ = enter;
  SetMaterialColor(noteOutsideMaterial, ColorOf(*baseTheme, kNoteColor));
  SetMaterialColor(noteInsideMaterial, ColorOf(*challengeTheme, kNoteColor));
  transition_.running = true;
  transition_.enter = enter;
  transition_.changeTime = changeTime;
  transition_.baseUi = ColorOf(*baseTheme, kUiColor);
  transition_.challengeUi = ColorOf(*challengeTheme, kUiColor);
  if (transition_.challengeUi) SetUiColor(*transition_.challengeUi);
  SetSpriteColors(defaultGameMasks, ColorOf(*baseTheme, kBackgroundColor));
  SetSpriteColors(gameMasks, ColorOf(*challengeTheme, kBackgroundColor));
  if (challengeTimeMask) challengeTimeMask->SetPosition({0.0f, enter ? kMaskEnterY : kMaskLeaveY, 0.0f});
  // A transition of no length switches at once.
  transition_.progress = changeTime > 0.0f ? offset / changeTime : 1.0f;
  StepTransition();
}

void ChallengeTimeControl::StepTransition() {
  Transition& t = transition_;
  if (t.progress < 1.0f) {
    t.progress += GameClock::Current().DeltaTime() / t.changeTime;
    const float e = InLevel::GetEase::GetEaseWithProgress(t.enter ? t.progress : 1.0f - t.progress, kMaskEase);
    SetMask(e);
    if (t.baseUi && t.challengeUi) SetHitFxColor(engine::Color::Lerp(*t.baseUi, *t.challengeUi, e));
    return;
  }
  SetMask(t.enter ? 1.0f : 0.0f);
  if (const auto finalUi = t.enter ? t.challengeUi : t.baseUi) {
    SetUiColor(*finalUi);
    SetHitFxColor(*finalUi);
  }
  t.running = false;
}

void ChallengeTimeControl::SetMask(float coverage) {
  maskCoverage_ = coverage;
  const float scale = kMaskFullScale * coverage;
  if (challengeTimeMask) challengeTimeMask->SetLocalScale({scale, scale, scale});
}

void ChallengeTimeControl::SetHitFxColor(engine::Color color) {
  for (const auto& material : hitFxMaterial) SetMaterialColor(material, color);
}

void ChallengeTimeControl::SetUiColor(engine::Color color) {
  InLevelControl* control = InLevelControl::Instance();
  if (control && control->SetUiColor) control->SetUiColor(color);
}

}  // namespace qylvane
