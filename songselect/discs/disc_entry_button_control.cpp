/*
 * Fills one disc card and runs its background slideshow. SetInfo sets the title, counts and ring,
 * copies the levels and starts the Slideshow routine, which loads a first picture, reports it
 * through LoadOver and then waits for StartBGAnim. From there two image layers take turns:
 * LoadInto fetches a picture for the one not in view, Show puts it on and Zoom drives each layer's
 * own material. OnDestroy gives back the sprite handles and the materials.
 */
#include "songselect/discs/disc_entry_button_control.h"

#include <utility>

#include "core/app/game_manager.h"
#include "core/save/save_management.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "menu/main/main_menu_access.h"
#include "songselect/discs/slideshow_deck.h"
#include "ui/kit/bound.h"

namespace qylvane {

namespace {

constexpr const char* kDefaultClass = "EZ";
// How far, in units, a neighbour slides in from its side as the screen opens.
constexpr float kEnterSlide = 160;

// Replaces the whole colour with white at this alpha, so a tint set on the image is lost.
void SetAlpha(engine::Image* image, float alpha) {
  if (!image) return;
  engine::Color c = engine::Color::White();
  c.a = alpha;
  image->SetColor(c);
}

}  // namespace

// Reached from both Start and SetInfo, whichever comes first; bg1Material_ stands for the pair.
// The layers need separate instances because they zoom by different amounts during a cross-fade.
void DiscEntryButtonControl::MakeMaterials() {
  if (bg1Material_) return;
  bg1Material_ = std::make_shared<engine::Material>(materialPreset.MakeInstance());
  bg2Material_ = std::make_shared<engine::Material>(materialPreset.MakeInstance());
  if (bg1) bg1->SetMaterial(bg1Material_);
  if (bg2) bg2->SetMaterial(bg2Material_);
}

void DiscEntryButtonControl::OnDestroy() {
  for (auto& ref : refs_) {
    if (ref) ref->Release();
    ref.reset();
  }
  if (titleRef_) titleRef_->Release();
  titleRef_.reset();
  if (bg1) bg1->SetMaterial(nullptr);
  if (bg2) bg2->SetMaterial(nullptr);
  bg1Material_.reset();
  bg2Material_.reset();
}

void DiscEntryButtonControl::SetInfo(std::shared_ptr<DiscInfo> disc, std::function<void()> onClick) {
  MakeMaterials();
  disc_ = std::move(disc);
  // Without a disc nothing more is filled and no slideshow starts, so this call does not lead to
  // LoadOver.
  if (!disc_) return;
  if (button && onClick) button->onClick().AddListener(std::move(onClick));
  if (title && !disc_->Title().empty()) {
    titleRef_ = AssetStore::Current().Get<engine::Sprite>(disc_->Title());
    titleRef_->OnPrepared(kit::Bound(*this, [](DiscEntryButtonControl& self) {
      if (!self.title || !self.titleRef_) return;
      self.title->SetSprite(self.titleRef_->Obj());
      // Without a sprite there is no native size to take, so the title keeps the size it had.
      if (self.titleRef_->Obj()) self.title->SetNativeSize();
    }));
  }
  ShowCounts();
  // The slideshow draws from a copy: the disc's own list stays as the catalogue made it.
  levels_ = disc_->Levels();
  StartRoutine(Slideshow(), kSlideshowRoutine);
}

// Needs a non-null disc_, which SetInfo checks before the call. With no class saved, the default
// class is counted.
void DiscEntryButtonControl::ShowCounts() {
  const std::string className = SaveManagement::Current()
                                    .LoadString(SaveManagement::kLastDifficultyClassName, std::string(kDefaultClass))
                                    .value_or(kDefaultClass);
  counts_ = DiscButtonRules::Count(*disc_, className);
  if (perfectText) perfectText->SetText(std::to_string(counts_.fullCombo));
  if (clearText) clearText->SetText(std::to_string(counts_.clear));
  if (totalText) totalText->SetText(std::to_string(counts_.total));
  const DiscButtonRules::Ring ring = DiscButtonRules::RingOf(counts_);
  if (!fillCircle) return;
  switch (ring.kind) {
    case DiscButtonRules::Ring::Kind::Keep: break;
    case DiscButtonRules::Ring::Kind::Full:
      fillCircle->SetFillAmount(1);
      fillCircle->SetColor(fullColor);
      break;
    // Switches the head and tail markers on but leaves the circle's colour alone.
    case DiscButtonRules::Ring::Kind::Partial:
      fillCircle->SetFillAmount(ring.fill);
      if (fillTail) fillTail->transform().SetLocalRotationZ(ring.tailDegrees);
      if (fillHead) fillHead->SetActive(true);
      if (fillTail) fillTail->SetActive(true);
      break;
  }
}

void DiscEntryButtonControl::SetPosition(float position) {
  const DiscButtonRules::Placement placed = DiscButtonRules::Place(position);
  // A card out of range keeps its last anchors and scale; it is made transparent and deaf to taps,
  // not deactivated.
  if (!placed.visible) {
    SetVisible(false);
    return;
  }
  SetVisible(true);
  if (!rectTransform) return;
  rectTransform->SetAnchors({placed.anchorX, 0.5f}, {placed.anchorX, 0.5f});
  rectTransform->SetAnchoredPosition({placed.offsetX, 0});
  rectTransform->SetLocalScale({placed.scale, placed.scale, 1});
}

void DiscEntryButtonControl::SetVisible(bool visible) {
  if (!canvasGroup) return;
  canvasGroup->SetAlpha(visible ? 1.0f : 0.0f);
  canvasGroup->SetBlocksRaycasts(visible);
}

void DiscEntryButtonControl::PlayEnterScaleAnim() {
  SetVisible(true);
  if (enterScaleAnim) enterScaleAnim->Play();
}

void DiscEntryButtonControl::PlayEnterMoveAnim(bool toRight) {
  if (!enterMoveAnim) return;
  const float side = toRight ? 1.0f : -1.0f;
  enterMoveAnim->useFixedStartValue = true;
  // With toRight the tween runs from +160 to 0, otherwise from -160 to 0.
  enterMoveAnim->fixedStart = {side * kEnterSlide, 0, 0, 0};
  enterMoveAnim->target = 0;
  enterMoveAnim->Play();
}

void DiscEntryButtonControl::PlayBackFromLevelSelectAnim() {
  if (enterScaleAnim) enterScaleAnim->Over();
  if (backFromLevelSelectAnim) backFromLevelSelectAnim->Play();
}

void DiscEntryButtonControl::PlayToAnotherSceneAnim() {
  if (enterScaleAnim) enterScaleAnim->Over();
  if (toAnotherSceneAnim) toAnotherSceneAnim->Play();
}

// A negative id is taken as no held finger. The id alone is not enough: if its touch is no longer
// in progress the answer is false.
bool DiscEntryButtonControl::TouchOverButton() const {
  const menu::MainMenuAccess* menu = menu::MainMenuAccess::Current();
  const engine::CircleCollider2D* collider = circleCollider.Get();
  if (!menu || !collider) return false;
  const int held = menu->HoldingOutFingerId();
  if (held < 0) return false;
  for (const engine::Touch& touch : engine::Runtime::Current().Get<engine::Input>().Touches()) {
    if (touch.fingerId == held && touch.InProgress()) return collider->OverlapPoint({touch.x, touch.y});
  }
  return false;
}

// `level` must be a valid index into levels_. A level without an illustration id empties the slot,
// and the null handle returned tells Slideshow there is nothing to wait for.
std::shared_ptr<DiscEntryButtonControl::SpriteRef> DiscEntryButtonControl::LoadInto(int layer, size_t level) {
  const size_t slot = layer == 0 ? 0 : 1;
  const std::shared_ptr<Level>& chosen = levels_[level];
  const std::string key = chosen && chosen->illustrationInfo ? chosen->illustrationInfo->id : std::string();
  std::shared_ptr<SpriteRef> old = refs_[slot];
  if (key.empty()) {
    if (old) old->Release();
    refs_[slot].reset();
  } else {
    AssetStore::Current().ReleaseAndGetNew<engine::Sprite>(old, key, refs_[slot]);
  }
  shown_[slot] = level;
  return refs_[slot];
}

void DiscEntryButtonControl::Show(int layer) {
  engine::Image* image = Layer(layer);
  const std::shared_ptr<SpriteRef>& ref = refs_[layer == 0 ? 0 : 1];
  // A missing sprite clears the layer, so that an earlier picture does not come back with the next
  // cross-fade.
  if (image) image->SetSprite(ref ? ref->Obj() : nullptr);
}

void DiscEntryButtonControl::Zoom(int layer, float q) {
  engine::Image* image = Layer(layer);
  const std::shared_ptr<engine::Material>& material = layer == 0 ? bg1Material_ : bg2Material_;
  if (!image || !material) return;
  // Corners 0 and 2 lie diagonally opposite, so their x difference is the layer's width in world
  // units. It is measured on each call because SetPosition can rescale the card in the meantime.
  const auto corners = engine::RectTransform::Of(image->gameObject()).WorldCorners();
  const SlideshowDeck::Zoom zoom = SlideshowDeck::ZoomAt(q, corners[2].x - corners[0].x);
  material->properties.SetFloat("_UVScale", zoom.uvScale);
  material->properties.SetFloat("_UVMove", zoom.uvMove);
  material->properties.SetFloat("_AASize", zoom.aaSize);
}

engine::Routine DiscEntryButtonControl::Slideshow() {
  const size_t count = levels_.size();
  if (count == 0) {
    // Nothing to load counts as loaded; otherwise whoever waits for LoadOver would be held up by a
    // disc without levels.
    loadOver_ = true;
    co_return;
  }
  engine::Random& random = engine::Runtime::Current().Get<engine::Random>();
  const SlideshowDeck::Pick pick = [&random](int n) { return random.Int(0, n); };
  SlideshowDeck deck(count);
  const size_t first = count == 1 ? 0 : deck.Draw(pick).value_or(0);
  if (std::shared_ptr<SpriteRef> ref = LoadInto(0, first)) co_await ref->WaitForPrepare();
  Show(0);
  // Must come before the wait below: the carousel releases the slideshow only once the cards have
  // their first pictures, so the other order would leave both sides waiting.
  loadOver_ = true;
  // A single picture has nothing to fade to and stays still, without any zoom.
  if (count == 1) co_return;
  co_await engine::WaitUntil([this] { return startBGAnim_; });

  int base = 0;
  int next = 1;
  // The seconds of zoom of the base layer. It starts at 1, as if a fade-in had just ended; the
  // base is alone until 5 and cross-fades from 5 to 6.
  float p = 1;
  for (;;) {
    // Loading starts about four seconds before the picture is needed. If it takes longer, the zoom
    // pauses, as the wait adds nothing to p.
    const std::shared_ptr<SpriteRef> coming = LoadInto(next, deck.Draw(pick).value_or(0));
    while (p < 5) {
      Zoom(base, p);
      co_await engine::NextFrame();
      p += GameManager::DeltaTime();
    }
    if (coming) co_await coming->WaitForPrepare();
    Show(next);
    while (p < 6) {
      const float a = p - 5;
      // Only bg2's alpha changes, so bg2 has to draw above bg1. At p = 5.25 it is 0.25 when bg2
      // comes in and 0.75 when bg1 is being uncovered.
      SetAlpha(bg2.Get(), next == 1 ? a : 1 - a);
      Zoom(base, p);
      Zoom(next, p - 5);
      co_await engine::NextFrame();
      p += GameManager::DeltaTime();
    }
    // The loop ends without drawing a = 1, so the final alpha is set here.
    SetAlpha(bg2.Get(), next == 1 ? 1.0f : 0.0f);
    std::swap(base, next);
    // The new base was zoomed by p - 5 during the fade and goes on from there without a jump: 6.02
    // becomes 1.02, keeping the excess time.
    p -= 5;
  }
}

}  // namespace qylvane
