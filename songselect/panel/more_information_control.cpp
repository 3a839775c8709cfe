/*
 * Runs the life of one record panel as two routines. ShowRoutine takes a still of the screen,
 * loads the illustration, fills the fields and only then makes the panel visible under the fading
 * still. HideRoutine takes a second still, hides the panel behind it, reports through onHide_ and
 * destroys the object after the fade. The flags lockHide_, shown_ and hiding_ keep the two from
 * overlapping.
 */
#include "songselect/panel/more_information_control.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/render/screen_capture.h"
#include "online/session/session_hooks.h"
#include "songselect/panel/last_record_rules.h"
#include "songselect/panel/song_info_rules.h"

namespace qylvane {

namespace {

void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
  if (text) text->SetText(value);
}

void ShowOnly(const std::vector<engine::Ref<engine::GameObject>>& objects, size_t index) {
  for (size_t i = 0; i < objects.size(); ++i) {
    if (objects[i]) objects[i]->SetActive(i == index);
  }
}

}  // namespace

void MoreInformationControl::ShowInformation(const LastResult& lastResult, std::shared_ptr<Level> level,
                                             int32_t chartId, const std::string&, std::function<void()> onShow,
                                             std::function<void()> onHide) {
  if (!level) return;
  // The lock is set before the routine starts, so a close tap during the capture or the image load
  // is refused.
  lockHide_ = true;
  onHide_ = std::move(onHide);
  StartRoutine(ShowRoutine(lastResult, std::move(level), chartId, std::move(onShow)), "Show");
}

engine::Routine MoreInformationControl::Capture(engine::Ref<engine::Image> into) {
  std::shared_ptr<engine::ScreenCapture::Request> request = engine::ScreenCapture::Current().Capture();
  co_await request;
  // On failure the image keeps the sprite it had, which is how the callers tell that there is no
  // still.
  if (request->failed()) {
    // Without a still the transition shows the panel alone.
    engine::Log::Warning("The last game record has no still of the screen: " + request->error());
    co_return;
  }
  if (into) into->SetSprite(request->sprite());
}

engine::Routine MoreInformationControl::ShowRoutine(LastResult lastResult, std::shared_ptr<Level> level,
                                                    int32_t chartId, std::function<void()> onShow) {
  co_await engine::EndOfFrame();
  co_await Capture(switchMask);
  // Without a sprite the mask would cover the screen as a plain image, so it is switched off.
  if (switchMask && !switchMask->sprite()) switchMask->gameObject().SetActive(false);
  if (illustrationImage && level->levelInfo) {
    co_await illustrationImage->LoadImage(level->levelInfo->illustrationId);
  }
  // The fields are filled while the group is still transparent, so the template's unfilled texts
  // are not seen when the alpha goes to 1.
  Fill(lastResult, *level, chartId);
  if (mainCanvasGroup) mainCanvasGroup->SetAlpha(1);
  shown_ = true;
  if (onShow) onShow();
  // The fade is started, not awaited: its 0.3 s run inside the 0.72 s lock, so hiding cannot begin
  // while the entering still is fading.
  StartRoutine(FadeStill(switchMask), "FadeStill");
  co_await engine::WaitSeconds(kLockHideSeconds);
  lockHide_ = false;
}

void MoreInformationControl::Fill(const LastResult& last, const Level& level, int32_t chartId) {
  // An index outside the level's slots leaves the difficulty plate as the template made it; the
  // other fields are still filled.
  if (chartId >= 0 && static_cast<size_t>(chartId) < level.chartInfos.size()) {
    LevelDifference& slot = *level.chartInfos[static_cast<size_t>(chartId)];
    if (difficultyImage) difficultyImage->SetColor(slot.color);
    SetText(difficulty, slot.chartInfo->DifficultyText());
    SetText(difficultyText, slot.chartInfo->level);
  }
  const User* user = SessionHooks::Current().User();
  SetText(username, LastRecordRules::ShownName(user ? user->username : std::string()));
  SetText(time, LastRecordRules::DateLine(last.dateStr));
  SetText(songName, level.musicInfo ? level.musicInfo->musicName : level.id);
  SetText(artist, level.musicInfo ? level.musicInfo->artist : std::string());
  SetText(acc, LastRecordRules::AccuracyText(last.completeRate));

  const std::vector<bool> starsShown = LastRecordRules::StarsShown(last.completeRate);
  for (size_t i = 0; i < stars.size() && i < starsShown.size(); ++i) {
    if (stars[i]) stars[i]->SetActive(starsShown[i]);
  }
  // The status value is used as an index, so the marks must stand in the order of the enum.
  ShowOnly(status, static_cast<size_t>(LastRecordRules::StatusOf(last)));

  SetText(hit, SongInfoRules::Fraction(last.hit, last.maxHit, 28));
  SetText(bad, std::to_string(last.bad));
  SetText(miss, std::to_string(last.miss));
  SetText(early, std::to_string(last.early));
  SetText(late, std::to_string(last.late));
  SetText(combo, SongInfoRules::Fraction(last.combo, last.maxCombo, 24));
  SetText(score, SongInfoRules::Fraction(last.score, last.maxScore, 30));

  const LastRecordRules::Histogram histogram = LastRecordRules::BuildHistogram(last.judgeCount);
  for (size_t i = 0; i < judgeMap.size(); ++i) {
    // A bar without a count falls back to the base height, so a short or empty judgeCount still
    // draws a full row.
    const float height = i < histogram.heights.size() ? histogram.heights[i] : LastRecordRules::kBarBase;
    if (judgeMap[i]) judgeMap[i]->SetSizeDelta({LastRecordRules::kBarWidth, height});
  }
  if (judgeMapTag) {
    judgeMapTag->gameObject().SetActive(histogram.tag.has_value());
    if (histogram.tag) {
      // Only x follows the peak; the height set by the template is kept.
      judgeMapTag->SetAnchoredPosition({histogram.tag->x, judgeMapTag->anchoredPosition().y});
      SetText(judgeMapTagText, histogram.tag->text);
    }
  }
  const engine::Color theme = level.musicInfo ? level.musicInfo->themeUiColor : engine::Color::White();
  for (const auto& image : imageNeedChangeColor) {
    if (image) image->SetColor(theme);
  }
}

engine::Routine MoreInformationControl::FadeStill(engine::Ref<engine::Image> still) {
  // The alpha falls in a straight line, so at 0.15 s it is 0.5. The image is tested on each pass
  // because it may go away between frames.
  for (double t = 0; t < kHideSeconds && still; t += engine::Time::Current().deltaTime()) {
    still->SetColor({1, 1, 1, static_cast<float>(1 - t / kHideSeconds)});
    co_await engine::NextFrame();
  }
  if (still) still->gameObject().SetActive(false);
}

void MoreInformationControl::HideInformation() {
  // A tap is dropped while the entry is locked, before the panel has been filled, and once a hide
  // is under way, so one panel runs a single HideRoutine.
  if (lockHide_ || hiding_ || !shown_) return;
  hiding_ = true;
  StartRoutine(HideRoutine(), "Hide");
}

engine::Routine MoreInformationControl::HideRoutine() {
  co_await engine::EndOfFrame();
  if (disappearMask) disappearMask->gameObject().SetActive(true);
  co_await Capture(disappearMask);
  if (backgroundTranslucentImage) backgroundTranslucentImage->gameObject().SetActive(false);
  if (switchMask) switchMask->gameObject().SetActive(false);
  // The panel goes out of sight behind the new still, and the frame waited next lets that take
  // effect before the owner is told.
  if (mainCanvasGroup) mainCanvasGroup->SetAlpha(0.00001f);
  co_await engine::NextFrame();
  if (onHide_) onHide_();
  // As on the way in, a mask without a still is switched off; FadeStill then still takes its full
  // time before the object is destroyed.
  if (disappearMask && !disappearMask->sprite()) disappearMask->gameObject().SetActive(false);
  // The still of the record fades, uncovering the screen under it.
  co_await FadeStill(disappearMask);
  engine::Destroy(&gameObject());
}

}  // namespace qylvane
