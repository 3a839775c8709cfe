/*
 * Builds the avatar editor's nodes under the given parent and puts the two controls that run it on
 * the root node. The controls point at each other: one gets the picture's loader and the frame,
 * the other the picture and frame rectangles that gestures work on. The caller gets the
 * SetAvatarControl back.
 */
#include "collections/editors/avatar_editor_template.h"

#include "collections/illustrations/collections_illustration_tab_control.h"
#include "core/text/multi_language_service.h"
#include "engine/ui/rect_mask_2d.h"
#include "ui/kit/node.h"
#include "ui/kit/theme.h"

namespace qylvane {

SetAvatarControl& AvatarEditorTemplate::Build(engine::RectTransform& parent) {
  const kit::Theme& theme = kit::Theme::Game();
  kit::Node root(parent.gameObject());
  kit::Node editor = root.Image("AvatarEditor", kit::Fill(), theme.colours.notice, true);
  auto& control = editor.Add<SetAvatarControl>();
  auto& crop = editor.Add<CropAvatarControl>();
  control.cropAvatarControl = &crop;
  crop.setAvatarControl = &control;

  const float side = CropAvatarRules::kFrameSize;
  // The border is 918 units wide behind a 902-unit frame, so 8 units show on each side.
  editor.Image("Border", kit::Centre({0, kFrameRise}, {side + 16, side + 16}), theme.colours.accent);
  kit::Node frame = editor.Image("Frame", kit::Centre({0, kFrameRise}, {side, side}), theme.colours.ink);
  // Clips the picture, which grows beyond the frame once it is zoomed.
  frame.Add<engine::RectMask2D>();
  kit::Node picture = frame.Image("Picture", kit::Fill(), engine::Color::White());
  control.coverImage = &picture.Add<AddressableImageLoader>();
  crop.rectTransform = &picture.rect();
  crop.frame = &frame.rect();
  control.avatarTransform = &frame.rect();

  // The centre lies 80 units below the frame's lower edge: 200 - 451 - 80 = -331.
  editor.Label("Hint", kit::Centre({0, kFrameRise - side / 2 - 80}, {900, 80}), theme.Body(),
               MultiLanguageService::GetLocaleText("collections.avatar.hint", "Drag and pinch to frame your avatar"));
  editor
      .Button("Cancel", kit::Centre({0, -800}, {520, 130}), theme.Quiet(),
              MultiLanguageService::GetLocaleText("collections.avatar.cancel", "Cancel"))
      .OnClick(control, &SetAvatarControl::Cancel);
  // Confirm lies over the large view's set-avatar button and goes its way, which confirms an open editor.
  editor
      .Button("Confirm", kit::Centre({0, -635}, {520, 130}), theme.Accent(),
              MultiLanguageService::GetLocaleText("collections.avatar.confirm", "Confirm"))
      .OnClick(control, [](SetAvatarControl& c) { c.ConfirmThroughView(); });
  return control;
}

}  // namespace qylvane
