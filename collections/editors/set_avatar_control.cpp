/*
 * Reads touch and wheel input into a crop, shows it by moving the picture's anchors, and sends the
 * same crop through the editor to the large view behind it. Confirming comes from that view: the
 * editor shuts its gate, flies the avatar to the player bar, writes the user's card and then
 * destroys itself. Gestures stop counting at the choice, so the crop written after the flight is
 * the one that was confirmed. SetInfo must run first, since without a parent view neither card nor
 * preview is updated.
 */
#include "collections/editors/set_avatar_control.h"

#include <algorithm>

#include "cards/bar/player_bar_control.h"
#include "collections/editors/avatar_confirm.h"
#include "collections/illustrations/collections_illustration_tab_control.h"
#include "collections/scene/player_bar_countdown.h"
#include "core/app/game_manager.h"
#include "core/app/simple_coroutine.h"
#include "engine/core/runtime.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "online/session/session_hooks.h"

namespace qylvane {

namespace {

// The flight's progress on x (even) and on y (quick at first, so the avatar rises before it turns).
float FlightX(float t) { return std::clamp(t, 0.0f, 1.0f); }
// Eases out: at t = 0.5 this gives 1 - 0.25 = 0.75 while x is at 0.5.
float FlightY(float t) {
  const float u = 1.0f - std::clamp(t, 0.0f, 1.0f);
  return 1.0f - u * u;
}

}  // namespace

// The crop.

CropAvatarRules::Position CropAvatarControl::GetPosition() const {
  return rules_ ? rules_->GetPosition() : CropAvatarRules::Position{0, 0, 1};
}

void CropAvatarControl::Update() {
  if (!frame || (setAvatarControl && !setAvatarControl->editing())) return;
  // Built once, on the first update that has a frame to measure; the midpoint of corners 0 and 2
  // is taken as the centre.
  if (!rules_) {
    const std::array<engine::Vector3, 4> corners = frame->WorldCorners();
    const CropAvatarRules::Point centre{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    rules_.emplace(CanvasScaleOf(frame->gameObject()), centre);
  }
  const engine::Input& input = engine::Runtime::Current().Get<engine::Input>();
  std::vector<CropAvatarRules::Touch> touches;
  for (const engine::Touch& t : input.Touches()) {
    if (!t.InProgress()) continue;
    touches.push_back({t.fingerId, {t.x, t.y}, t.phase == engine::TouchPhase::Began});
  }
  const engine::RectTransform& area = *frame;
  const CropAvatarRules::Inside inside = [&area](CropAvatarRules::Point p) {
    return area.ContainsWorldPoint({p.x, p.y});
  };
  bool moved = rules_->Update(touches, inside);
  const engine::Input::WheelTurn& wheel = input.Wheel();
  if (wheel.moved() && rules_->Wheel(wheel.stepsY, {wheel.x, wheel.y}, inside)) moved = true;
  if (moved) Place();
}

void CropAvatarControl::Place() {
  const CropAvatarRules::Position position = rules_->GetPosition();
  const CropAvatarRules::Anchors anchors = CropAvatarRules::Place(position);
  if (rectTransform) {
    rectTransform->SetAnchors({anchors.min.x, anchors.min.y}, {anchors.max.x, anchors.max.y});
    // With size delta and offset at zero the picture fills its anchor rectangle exactly, so the
    // anchors alone carry position and zoom.
    rectTransform->SetSizeDelta({0, 0});
    rectTransform->SetAnchoredPosition({0, 0});
  }
  if (SetAvatarControl* editor = setAvatarControl.Get())
    editor->SetCoverPosition(position.relX, position.relY, position.zoom);
}

// The editor.

void SetAvatarControl::SetInfo(LargeIllustrationItem& view) {
  parentItem_ = &view;
  StartRoutine(LoadImages(view.IllustrationId()), "SetAvatar.Images");
}

// The key is taken by value because the coroutine outlives the call that passed it. The loads run
// one after the other, so the high-resolution one comes last.
engine::Routine SetAvatarControl::LoadImages(std::string key) {
  if (!coverImage) co_return;
  engine::Routine normal = coverImage->LoadImage(key);
  co_await std::move(normal);
  // The high-resolution picture takes the normal one's place; the loader gives the normal handle back.
  engine::Routine hiRes = coverImage->LoadImage(key + ".HiRes");
  co_await std::move(hiRes);
}

void SetAvatarControl::Start() {
  SimpleCoroutine::SimpleDelay(*this, static_cast<float>(kOpenSeconds), [this] {
    if (!chosen_) canBack_ = true;
  });
}

// Clearing canBack_ first makes a second confirm or a late cancel fail; the view learns from the
// result whether to go on with its own closing steps.
bool SetAvatarControl::Over() {
  if (!canBack_) return false;
  canBack_ = false;
  chosen_ = true;
  flying_ = true;
  StartRoutine(Flight(), "SetAvatar.Flight");
  if (LargeIllustrationItem* view = parentItem_.Get()) view->SetAvatarContinued(true);
  return true;
}

engine::Routine SetAvatarControl::Flight() {
  PlayerBarControl::PlayEnterExitAnim(true);
  const engine::Rect r = PlayerBarControl::GetAvatarTarget();
  engine::RectTransform* avatar = avatarTransform.Get();
  const float sf = avatar ? CanvasScaleOf(avatar->gameObject()) : 1;
  // Bar pixels are turned into canvas units and divided by the frame: 451 pixels at a canvas
  // factor of 2 over 902 units give 0.25.
  const float endScale = r.width / sf / CropAvatarRules::kFrameSize;
  const engine::Vector3 start = avatar ? avatar->position() : engine::Vector3{};
  float t = 0;
  while (t < 1 && avatar) {
    // Progress is in seconds, so the flight lasts about one second; an overshoot past 1 is clamped
    // in FlightX and FlightY.
    t += GameManager::DeltaTime();
    const float x = FlightX(t);
    const float y = FlightY(t);
    avatar->SetPosition({start.x + x * (r.x - start.x), start.y + y * (r.y - start.y), 0});
    const float s = 1 + x * (endScale - 1);
    avatar->SetLocalScale({s, s, 1});
    co_await engine::NextFrame();
  }
  if (avatar) {
    avatar->SetPosition({r.x, r.y, 0});
    avatar->SetLocalScale({endScale, endScale, 1});
  }
  // Looked up after the flight; when the user or the view is gone by now, the card stays as it
  // was.
  User* user = SessionHooks::Current().User();
  LargeIllustrationItem* view = parentItem_.Get();
  if (user && view && cropAvatarControl && cropAvatarControl->rules()) {
    AvatarConfirm::WriteCard(user->qylcard, view->IllustrationId(), *cropAvatarControl->rules());
  } else if (user && view) {
    // No gesture was read yet: the whole picture.
    user->qylcard.SetInfo(view->IllustrationId(), engine::Vector3{0, 0, 1}, std::nullopt, std::nullopt, std::nullopt,
                          std::nullopt);
  }
  co_await engine::WaitSeconds(kAfterWriteSeconds);
  flying_ = false;
  DestroyObject();
}

void SetAvatarControl::Cancel() {
  if (!canBack_) return;
  canBack_ = false;
  chosen_ = true;
  if (LargeIllustrationItem* view = parentItem_.Get()) view->SetAvatarContinued(false);
  DestroyObject();
}

void SetAvatarControl::ConfirmThroughView() {
  if (LargeIllustrationItem* view = parentItem_.Get()) view->SetAvatar();
}

void SetAvatarControl::SetCoverPosition(float relX, float relY, float scale) {
  if (LargeIllustrationItem* view = parentItem_.Get()) view->SetCoverPosition(relX, relY, scale);
}

void SetAvatarControl::DestroyObject() {
  // The view is told first, while the reference still holds, so it forgets this editor before the
  // object goes.
  if (LargeIllustrationItem* view = parentItem_.Get()) view->SetAvatarOver();
  parentItem_ = nullptr;
  engine::World::Current().Destroy(gameObject());
}

}  // namespace qylvane
