// The avatar editor over an owned illustration's large view. CropAvatarControl reads the touches once a
// frame (and the mouse wheel as a pinch on the desktop) into the crop (CropAvatarRules), places the
// picture in the 902-unit frame and hands the cut on to the large view. SetAvatarControl holds the
// frame and its picture, accepts confirm or cancel from 0.5 s after it opened, and on confirm flies the
// framed avatar into the player bar's avatar (the lower-left corner at zero size without a bar) in 1 s,
// writes the card's avatarId and avatarPos, and goes 0.2 s later. Cancel changes nothing.
#pragma once

#include <optional>
#include <string>

#include "collections/editors/crop_avatar_rules.h"
#include "core/assets/addressable_image_loader.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/ui/rect_transform.h"

namespace qylvane {

class LargeIllustrationItem;
class SetAvatarControl;

class CropAvatarControl : public engine::Behaviour {
 public:
  // Set in the template: the frame (where a gesture starts) and the picture placed inside it.
  engine::Ref<engine::RectTransform> frame;
  engine::Ref<engine::RectTransform> rectTransform;
  engine::Ref<SetAvatarControl> setAvatarControl;

  CropAvatarRules::Position GetPosition() const;
  const CropAvatarRules* rules() const { return rules_ ? &*rules_ : nullptr; }

 protected:
  void Update() override;

 private:
  void Place();
  std::optional<CropAvatarRules> rules_;
};

class SetAvatarControl : public engine::Behaviour {
 public:
  static constexpr double kOpenSeconds = 0.5;
  static constexpr double kFlightSeconds = 1.0;
  static constexpr double kAfterWriteSeconds = 0.2;

  // Set in the template.
  engine::Ref<AddressableImageLoader> coverImage;
  engine::Ref<engine::RectTransform> avatarTransform;
  engine::Ref<CropAvatarControl> cropAvatarControl;

  void SetInfo(LargeIllustrationItem& view);
  // Confirm; false when refused (in the first half second, or once a choice was made).
  bool Over();
  void Cancel();
  // The editor's own confirm button: the large view's set-avatar path, which confirms an open editor.
  void ConfirmThroughView();
  void SetCoverPosition(float relX, float relY, float scale);
  void DestroyObject();

  bool canBack() const { return canBack_; }
  // Gestures count until confirm or cancel.
  bool editing() const { return !chosen_; }
  bool flying() const { return flying_; }

 protected:
  void Start() override;

 private:
  engine::Routine Flight();
  engine::Routine LoadImages(std::string key);

  engine::Ref<LargeIllustrationItem> parentItem_;
  bool canBack_ = false;
  bool chosen_ = false;
  bool flying_ = false;
};

}  // namespace qylvane
