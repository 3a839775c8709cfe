// The last game record: the full-screen record of the last play of one chart, opened from the song panel
// when a dated last result exists. It shows the illustration, the difficulty, the player's name, the
// date, title and artist, the accuracy, the stars, a status mark, the judgement counts, the score and the
// timing histogram with a tag on its peak (LastRecordRules). It enters and leaves over a still of the
// screen taken at the end of a frame (ScreenCapture); hiding is refused until 0.72 s after it is filled.
// A fresh copy of the template is made for every opening; the hide ends by destroying it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/assets/addressable_image_loader.h"
#include "core/catalogue/level.h"
#include "core/save/last_result.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace qylvane {

class MoreInformationControl : public engine::Behaviour {
 public:
  static constexpr const char* kTemplateKey = "SongInfo.MoreInformation";
  static constexpr double kLockHideSeconds = 0.72;
  static constexpr double kHideSeconds = 0.3;

  engine::Ref<engine::CanvasGroup> mainCanvasGroup;
  engine::Ref<engine::Image> switchMask;
  engine::Ref<engine::Image> disappearMask;
  engine::Ref<engine::Image> difficultyImage;
  engine::Ref<engine::Text> difficultyText;
  engine::Ref<engine::Text> difficulty;
  engine::Ref<AddressableImageLoader> illustrationImage;
  engine::Ref<engine::Image> backgroundTranslucentImage;
  engine::Ref<engine::Text> username;
  engine::Ref<engine::Text> time;
  engine::Ref<engine::Text> songName;
  engine::Ref<engine::Text> artist;
  engine::Ref<engine::Text> acc;
  engine::Ref<engine::Text> hit;
  engine::Ref<engine::Text> bad;
  engine::Ref<engine::Text> miss;
  engine::Ref<engine::Text> combo;
  engine::Ref<engine::Text> early;
  engine::Ref<engine::Text> late;
  engine::Ref<engine::Text> score;
  // Seven; the seventh is the seven-star mark.
  std::vector<engine::Ref<engine::GameObject>> stars;
  // Not cleared, cleared, 120 %, mod play.
  std::vector<engine::Ref<engine::GameObject>> status;
  std::vector<engine::Ref<engine::RectTransform>> judgeMap;
  engine::Ref<engine::RectTransform> judgeMapTag;
  engine::Ref<engine::Text> judgeMapTagText;
  std::vector<engine::Ref<engine::Image>> imageNeedChangeColor;

  // `chartId` is the chart's slot index in the level; the user id is not used further.
  void ShowInformation(const LastResult& lastResult, std::shared_ptr<Level> level, int32_t chartId,
                       const std::string& userId, std::function<void()> onShow, std::function<void()> onHide);
  // The close control; ignored while locked.
  void HideInformation();

  bool lockHide() const { return lockHide_; }
  bool shown() const { return shown_; }

 private:
  engine::Routine ShowRoutine(LastResult lastResult, std::shared_ptr<Level> level, int32_t chartId,
                              std::function<void()> onShow);
  engine::Routine HideRoutine();
  void Fill(const LastResult& last, const Level& level, int32_t chartId);
  static engine::Routine Capture(engine::Ref<engine::Image> into);
  static engine::Routine FadeStill(engine::Ref<engine::Image> still);

  std::function<void()> onHide_;
  bool lockHide_ = false;
  bool shown_ = false;
  bool hiding_ = false;
};

}  // namespace qylvane
