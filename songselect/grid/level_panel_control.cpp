/*
 * Builds the tiles of a disc, turns touches into grid movement and taps, and runs the zoom around
 * an open song. Each frame Update packs the touches for GridMotion, which works on the grid
 * through the GridSpace methods implemented here. The container carries the drag offset, while the
 * root carries the zoom's offset and scale; Repivot moves the chosen cell's offset from one to the
 * other. BlockMove is the shared gate: an accepted tap closes it, and CloseSongInfo opens it
 * again.
 */
#include "songselect/grid/level_panel_control.h"

#include <algorithm>
#include <cmath>

#include "core/app/game_clock.h"
#include "core/save/save_management.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/physics2d/circle_collider_2d.h"
#include "engine/physics2d/physics_2d.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/rect_transform.h"
#include "online/payment/payment_service.h"
#include "songselect/grid/check_load.h"
#include "songselect/lock/purchasable_song_control.h"
#include "songselect/lock/ray_cast_button.h"
#include "ui/kit/node.h"
#include "ui/kit/theme.h"

namespace qylvane {

using engine::Vector2;

namespace {

// A white round sprite: a filled disc, or a ring of the given thickness (a fraction of the radius).
std::shared_ptr<engine::Sprite> RoundSprite(std::string name, float inner) {
  constexpr int kSize = 96;
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->name = std::move(name);
  sprite->width = sprite->height = kSize;
  sprite->pixels.resize(static_cast<size_t>(kSize * kSize * 4));
  sprite->smooth = true;
  const float r = kSize * 0.5f;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const float d = std::hypot(x + 0.5f - r, y + 0.5f - r) / r;
      // The distance to the rim in pixels, cut to 0..1, gives a soft edge one pixel wide: a pixel
      // centre half a pixel inside the rim gets about half alpha.
      const float outer = std::clamp((1.0f - d) * r, 0.0f, 1.0f);
      // The hole's radius is inner times the outer one, so 0.86 leaves a band 0.14 of the radius
      // wide, about 6.7 of 48 pixels. A disc needs its own case: with inner 0 the ramp would leave
      // the four middle pixels at about 0.7 alpha.
      const float hole = inner > 0 ? std::clamp((d - inner) * r, 0.0f, 1.0f) : 1.0f;
      uint8_t* p = &sprite->pixels[static_cast<size_t>((y * kSize + x) * 4)];
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<uint8_t>(std::lround(255.0f * outer * hole));
    }
  return sprite;
}

}  // namespace

LevelPanelControl& LevelPanelControl::Build(const kit::Node& parent, std::string name) {
  kit::Node root = parent.Child(std::move(name), kit::Fill());
  auto& grid = root.Add<LevelPanelControl>();
  engine::CanvasGroup& group = root.AddGroup(1.0f, false);
  // The container has no size of its own, so the tiles' centred positions count from one point,
  // the first song's cell.
  kit::Node container = root.Child("Container", kit::Centre({}, {0, 0}));
  grid.levelItemContainer = &container.object();
  auto& outline = container.Add<engine::PolygonCollider2D>();
  outline.SetLayer(engine::Physics2D::kDefaultLayer);
  grid.levelSelectCollider = &outline;
  kit::Node hide = root.Child("HideAnim");
  hide.FadeOut(group, 0.3f);
  grid.hideAnim = &hide.Add<TweenOneShootControl>();
  return grid;
}

void LevelPanelControl::Start() {
  const auto& input = engine::Runtime::Current().Get<engine::Input>();
  motion.Start(!input.Touches().empty());
}

void LevelPanelControl::Update() {
  // A frozen grid skips the whole step: the motion gets neither touches nor time, and the
  // container stays where it is.
  if (BlockMove || (enterLevel && enterLevel())) return;
  const auto& input = engine::Runtime::Current().Get<engine::Input>();
  const engine::ScreenSize size = input.Size();
  // Must be set before MoveList, since the conversions its callbacks use read this size.
  screen_ = {static_cast<float>(size.width), static_cast<float>(size.height)};
  size_t count = 0;
  bool refusedHeld = false;
  for (const engine::Touch& touch : input.Touches()) {
    // The touch buffer is fixed at ten; further touches are dropped for this frame.
    if (count == touches_.size()) break;
    GridTouch& t = touches_[count];
    t.id = touch.fingerId;
    t.pixels = {touch.x, touch.y};
    t.ended = !touch.InProgress();
    t.overUI = false;
    refusedHeld = refusedHeld || touch.fingerId == refusedFinger_;
    // Only a touch that could become the grid's finger needs the event system's answer. A touch that
    // began over another element stays refused when it slides onto the grid.
    if (count == 0 && motion.fingerId() == -1) {
      if (touch.fingerId == refusedFinger_) {
        t.overUI = true;
      } else if (engine::Runtime::Current().Get<engine::CanvasSystem>().Raycast(t.pixels) != nullptr) {
        t.overUI = true;
        refusedFinger_ = touch.fingerId;
        refusedHeld = true;
      }
    }
    ++count;
  }
  // Once the refused finger has left the list its id is forgotten, or a later touch given the same
  // id would be refused without being checked.
  if (!refusedHeld) refusedFinger_ = -1;
  // Only the first `count` entries are from this frame; those after them may hold old touches.
  motion.MoveList(std::span<const GridTouch>(touches_.data(), count), GameClock::Current().DeltaTime(), screen_.x,
                  screen_.y, *this);
}

// On a 1080 by 1920 screen a world unit is 192 pixels, so {1, 0} becomes {732, 960}.
Vector2 LevelPanelControl::ToPixels(Vector2 world) const { return world * (screen_.y / 10.0f) + screen_ * 0.5f; }

Vector2 LevelPanelControl::ContainerPosition() const {
  // The height is the divisor below, so a screen without one reports the centre.
  if (!levelItemContainer || screen_.y <= 0) return {};
  const engine::Vector3 p = levelItemContainer->transform().position();
  return (Vector2{p.x, p.y} - screen_ * 0.5f) * (10.0f / screen_.y);
}

void LevelPanelControl::SetContainerPosition(Vector2 world) {
  if (!levelItemContainer) return;
  const Vector2 p = ToPixels(world);
  levelItemContainer->transform().SetPosition({p.x, p.y, 0});
}

bool LevelPanelControl::OutlineHolds(Vector2 world) const {
  const engine::Physics2D& physics = engine::Physics2D::Current();
  return physics.OverlapPoint(ToPixels(world), 1u << engine::Physics2D::kDefaultLayer) != nullptr;
}

GridRayHit LevelPanelControl::CastOutline(Vector2 origin, Vector2 direction, float maxDistance) const {
  const float perUnit = screen_.y / 10.0f;
  // The scale is the same on both axes, so the direction and the normal need no conversion, only
  // the lengths do. At 192 pixels a unit, a reach of 2 is cast as 384 pixels, and a hit after 96
  // comes back as 0.5.
  const engine::RaycastHit2D hit = engine::Physics2D::Current().Raycast(
      ToPixels(origin), direction, maxDistance * perUnit, 1u << engine::Physics2D::kDefaultLayer);
  if (!hit || perUnit <= 0) return {};
  return {true, hit.distance / perUnit, hit.normal};
}

void LevelPanelControl::TapAt(Vector2 world) {
  // The mask leaves out the outline, which lies on the default layer under the tiles and could
  // otherwise be returned in place of a tile.
  engine::Collider2D* hit =
      engine::Physics2D::Current().OverlapPoint(ToPixels(world), 1u << engine::Physics2D::kUILayer);
  if (!hit) return;
  if (LevelItem* item = hit->gameObject().GetComponent<LevelItem>()) {
    if (item->OnClickDelegate) item->OnClickDelegate();
  }
  // Tested as well as the tile, not instead of it: an object that carries both components runs
  // both.
  if (RayCastButton* button = hit->gameObject().GetComponent<RayCastButton>()) button->OnClick();
}

int LevelPanelControl::InitSongs(const std::vector<std::shared_ptr<Level>>& levels, const std::string& lastSelectSongId,
                                 bool specialLevelInclude) {
  // Made on the first call, then shared by all tiles and kept for later calls.
  if (!disc_) {
    disc_ = RoundSprite("grid.disc", 0.0f);
    ring_ = RoundSprite("grid.ring", 0.86f);
    mark_ = RoundSprite("grid.mark", 0.7f);
  }
  // Must come before the tiles, which take their cells from layout_ by address; as a member it
  // lives as long as the grid.
  layout_.InstantiateCells(static_cast<int>(levels.size()), specialLevelInclude);
  const auto products = PaymentService::GetSongProductMap();
  int result = 0;
  for (size_t i = 0; i < levels.size(); ++i) {
    const std::shared_ptr<Level>& level = levels[i];
    const bool unlocked = PaymentService::TrackUnlocked("track." + level->id);
    // The product is looked up only for a locked song, so an unlocked one never gets the lock or
    // the coin, even if it is on sale.
    const auto sold = unlocked ? products.end() : products.find(level->id);
    LevelItem& item = BuildTile(level, unlocked, sold == products.end() ? nullptr : &sold->second);
    if (unlocked) {
      const std::string confirm = SaveManagement::TrackNeedConfirmKey(level->id, userId);
      if (SaveManagement::Current().HasKey(confirm)) AddUnlockMark(item, confirm);
    }
    item.InstantiateImage(
        level, layout_, static_cast<int>(i), gridWidth,
        [this](int index, LevelItem& tile, std::shared_ptr<const engine::Sprite> sprite) {
          OnClickLevel(index, tile, sprite);
        },
        difficultyClass, userId);
    levelItems_.emplace_back(&item);
    if (level->id == lastSelectSongId && levelItemContainer) {
      // Shifting the container by minus the cell's offset puts that cell at the centre: a cell at
      // {1, 0} with a width of 230 moves it to {-230, 0}. If the id occurs twice, the last one
      // wins.
      engine::RectTransform::Of(*levelItemContainer)
          .SetAnchoredPosition(layout_.GetPosition(static_cast<int>(i)) * -gridWidth);
      result = static_cast<int>(i);
    }
  }
  std::vector<Vector2>& outline = layout_.GetKeyPoints();
  // This leaves the layout's outline in canvas units while GetPosition still answers in cell
  // units. InstantiateCells rebuilds the outline on each call, so the factor never builds up.
  for (Vector2& p : outline) p *= gridWidth;
  if (levelSelectCollider) levelSelectCollider->SetPoints(outline);
  return result;
}

LevelItem& LevelPanelControl::BuildTile(const std::shared_ptr<Level>& level, bool unlocked,
                                        const QylvaneProductInfo* product) {
  const bool purchasable = product != nullptr;
  const kit::Theme& theme = kit::Theme::Game();
  kit::Node container(*levelItemContainer);
  // With the default width of 230 a tile is 207 across, which leaves a gap of 23 to its
  // neighbours.
  const float size = gridWidth * 0.9f;
  kit::Node tile = container.Child(level->id, kit::Centre({}, {size, size}));
  auto& item = tile.Add<LevelItem>();
  engine::CanvasGroup& group = tile.AddGroup(1.0f, false);
  item.appearGroup = &group;
  kit::Node appear = tile.Child("Appear");
  appear.ScaleIn(tile.rect(), 0.6f, 0.25f);
  appear.FadeIn(group, 0.2f);
  item.appearAnimation = &appear.Add<TweenOneShootControl>();
  // One tween a tile: a whole disc's tiles leave at once, and the tween tracks are shared.
  kit::Node exit = tile.Child("HideAnim");
  exit.FadeOut(group, 0.2f);
  item.hideAnim = &exit.Add<TweenOneShootControl>();
  tile.AddImage(theme.colours.panel).SetSprite(disc_);
  kit::Node cover = tile.Image("Cover", kit::Centre({}, {size * 0.62f, size * 0.62f}), engine::Color::White());
  item.imageLoader = &cover.Add<AddressableImageLoader>();
  kit::Node ring = tile.Image("ClearProgress", kit::Fill(), engine::Color::White());
  auto& ringImage = ring.Get<engine::Image>();
  ringImage.SetSprite(ring_);
  ringImage.SetType(engine::ImageType::Filled);
  ringImage.SetFillMethod(engine::FillMethod::Radial360);
  ringImage.SetFillOrigin(2);
  item.clearProgress = &ringImage;
  // The markers sit on the ring, so a hidden ring hides them too.
  kit::Node points = ring.Child("Points", kit::Fill());
  item.points = &points.object();
  // RefreshProgressDisplay turns the whole points node, so a marker fixed at its top travels round
  // the ring to the end of the fill.
  kit::Node end = points.Image("EndPoint", kit::Top({0, 0}, {size * 0.1f, size * 0.1f}), engine::Color::White());
  end.Get<engine::Image>().SetSprite(disc_);
  item.clearProgressEndPoint = &end.Get<engine::Image>();
  kit::Node dot = tile.Image("NewSongDot", kit::TopRight({-size * 0.08f, -size * 0.08f}, {size * 0.16f, size * 0.16f}),
                             theme.colours.accent);
  dot.Get<engine::Image>().SetSprite(disc_);
  item.newSongDotHint = &dot.object();
  auto& collider = tile.Add<engine::CircleCollider2D>();
  // The circle just covers the tile. Neighbouring centres are a full gridWidth apart, more than
  // two radii, so two tiles' circles do not overlap and a tap finds one tile at most.
  collider.SetRadius(size * 0.5f);
  collider.SetLayer(engine::Physics2D::kUILayer);
  item.circleCollider = &collider;
  item.purchasable = purchasable;
  if (!unlocked) {
    // The whole cover dims; a song that can be bought also carries a coin badge.
    kit::Node lock = cover.Image(purchasable ? "LockCanBuy" : "Lock", kit::Fill(), theme.colours.backdrop);
    if (purchasable) {
      lock.Image("Coin", kit::BottomRight({-size * 0.02f, size * 0.02f}, {size * 0.18f, size * 0.18f}),
                 theme.colours.coin)
          .Get<engine::Image>()
          .SetSprite(disc_);
      auto& sale = lock.Add<PurchasableSongControl>();
      // The callback holds a Ref, not a bare pointer, so a call that comes after the grid has gone
      // does nothing.
      sale.lockToCheck = [grid = engine::Ref<LevelPanelControl>(this)](LevelItem& tile, const std::string& key) {
        if (grid) grid->AddUnlockMark(tile, key);
      };
      sale.Init(item, *product);
    }
    // A lock that no product sells can never be tapped.
    if (!purchasable) collider.SetEnabled(false);
  }
  return item;
}

void LevelPanelControl::AddUnlockMark(LevelItem& item, const std::string& key) {
  const kit::Theme& theme = kit::Theme::Game();
  kit::Node cover(item.imageLoader->gameObject());
  kit::Node mark = cover.Image("CheckMark", kit::Fill(-12, -12, -12, -12), theme.colours.accent);
  mark.Get<engine::Image>().SetSprite(mark_);
  auto& check = mark.Add<CheckLoad>();
  check.SetKey(key);
  check.coverState = [tile = engine::Ref<LevelItem>(&item)] {
    if (!tile) return UnlockMarkWait::Cover::Absent;
    // This test must come before the sprite is read: until the cover has settled, a missing sprite
    // means that it is still loading, not that it failed.
    if (!tile->coverSettled()) return UnlockMarkWait::Cover::Loading;
    return tile->sprite() ? UnlockMarkWait::Cover::Loaded : UnlockMarkWait::Cover::Failed;
  };
  // The unlock animation: the mark swells and fades, then goes.
  kit::Node burst = mark.Child("Unlock");
  burst.ScaleOut(mark.rect(), 1.4f, 0.45f);
  burst.FadeOut(mark.Get<engine::Image>(), 0.45f);
  auto& tweens = burst.Add<TweenOneShootControl>();
  auto& events = mark.Add<EventTrigger>();
  EventTrigger::Trigger play;
  play.events.AddListener([t = engine::Ref<TweenOneShootControl>(&tweens)] {
    if (t) t->Play();
  });
  EventTrigger::Trigger gone;
  // Later than the 0.45 of both tweens, so the mark is not switched off in the middle of its fade.
  gone.offset = 0.5f;
  gone.events.AddListener([m = engine::Ref<engine::GameObject>(&mark.object())] {
    if (m) m->SetActive(false);
  });
  events.triggers = {std::move(play), std::move(gone)};
  check.eventTrigger = &events;
}

void LevelPanelControl::OnClickLevel(int index, LevelItem& item, const std::shared_ptr<const engine::Sprite>& sprite) {
  // A tile without a sprite, still loading or failed, is refused here, before anything is frozen.
  if (BlockMove || motion.ignoreFirstTouch() || (enterLevel && enterLevel()) || !sprite) return;
  // Set before openSongInfo runs, so a second tap or an external opening cannot start another
  // panel on top of this one.
  BlockMove = true;
  motion.ResetMoveStatus();
  Repivot(index);
  if (openSongInfo) openSongInfo(!item.purchasable, item, sprite);
}

// The new root position is the cell's present offset from the centre, so the root is expected to
// be centred already: its old position is not added. With the container at {-100, 0} and the cell
// at {230, 0} inside it, the root goes to {130, 0}. Restoring the container's held position then
// leaves it at {-230, 0} in the root, with the cell exactly on the pivot.
void LevelPanelControl::Repivot(int index) {
  if (!levelItemContainer) return;
  engine::RectTransform& root = engine::RectTransform::Of(gameObject());
  root.SetLocalScale({1, 1, 1});
  engine::Transform& container = levelItemContainer->transform();
  // Must be read before the root moves, because the container is its child and moves with it.
  const engine::Vector3 held = container.position();
  const Vector2 offset = engine::RectTransform::Of(*levelItemContainer).anchoredPosition();
  root.SetAnchoredPosition(layout_.GetPosition(index) * gridWidth + offset);
  container.SetPosition({held.x, held.y, 0});
}

void LevelPanelControl::MoveRoot(float deltaTime) {
  engine::RectTransform& root = engine::RectTransform::Of(gameObject());
  const Vector2 r = root.anchoredPosition();
  // Each step removes a share of what is left, 7.2 times the frame time: at 1/60 s that is 0.12,
  // so 100 becomes 88. The limit of 1 keeps a frame longer than about 0.14 s from carrying the
  // root past the centre.
  root.SetAnchoredPosition(r - r * std::clamp(deltaTime * 0.12f * 60.0f, 0.0f, 1.0f));
}

namespace {

void PlacePanel(const engine::Ref<engine::GameObject>& panel, Vector2 at, float scale) {
  // The panel may go away while a zoom routine is waiting; the grid's own zoom then carries on
  // without it.
  if (!panel) return;
  engine::RectTransform& rect = engine::RectTransform::Of(*panel);
  rect.SetAnchoredPosition(at);
  rect.SetLocalScale({scale, scale, scale});
}

float Progress(const GridZoom& zoom, float tau) {
  // A zoom of no length goes straight to the curve's end instead of dividing by zero. The clamp
  // keeps the scale between its two ends, also when tau runs past the length.
  return std::clamp(zoom.curve.Evaluate(zoom.time > 0 ? tau / zoom.time : 1.0f), 0.0f, 1.0f);
}

}  // namespace

engine::Routine LevelPanelControl::OpenSongInfo(engine::Ref<engine::GameObject> panel) {
  // A copy, so that changing the zoom values during the routine cannot make the scale jump.
  const GridZoom z = zoom;
  // The panel's scale is divided by this, so a target of zero or less becomes 1, which means no
  // zoom.
  const float target = z.targetScale > 0 ? z.targetScale : 1.0f;
  engine::RectTransform& root = engine::RectTransform::Of(gameObject());
  float tau = 0;
  // Both must be done, the approach and the curve. The approach only nears zero, so it counts as
  // finished within 0.5 units and is snapped below. From 230 units away that takes about 48 frames
  // at 1/60 s, longer than the default zoom of 0.35 s.
  while (root.anchoredPosition().Magnitude() > 0.5f || tau < z.time) {
    const float dt = GameClock::Current().DeltaTime();
    MoveRoot(dt);
    tau += dt;
    const float scale = 1 + (target - 1) * Progress(z, tau);
    root.SetLocalScale({scale, scale, scale});
    // The panel shares the root's offset and grows in proportion to it: with a target of 1.6, a
    // root scale of 1 gives the panel 0.625, 1.3 gives 0.8125 and 1.6 gives 1.
    PlacePanel(panel, root.anchoredPosition(), scale / target);
    co_await engine::NextFrame();
  }
  root.SetAnchoredPosition({});
  root.SetLocalScale({target, target, target});
  PlacePanel(panel, {}, 1);
}

engine::Routine LevelPanelControl::CloseSongInfo(engine::Ref<engine::GameObject> panel,
                                                 std::shared_ptr<const ZoomCancellation> token) {
  const GridZoom z = zoom;
  const float target = z.targetScale > 0 ? z.targetScale : 1.0f;
  engine::RectTransform& root = engine::RectTransform::Of(gameObject());
  float tau = 0;
  // Only time ends this loop. The root is normally centred by now; MoveRoot finishes the way when
  // the opening was cut short, and whatever is left is snapped below.
  while (tau < z.time) {
    const float dt = GameClock::Current().DeltaTime();
    MoveRoot(dt);
    tau += dt;
    const float scale = target + (1 - target) * Progress(z, tau);
    root.SetLocalScale({scale, scale, scale});
    PlacePanel(panel, root.anchoredPosition(), scale / target);
    co_await engine::NextFrame();
    // Checked after the wait, so a cancellation takes effect on the next frame and still runs the
    // closing steps below. Without a token the zoom-out runs its full length.
    if (token && token->cancelled) break;
  }
  // Also after a cancellation: the grid must never stay frozen.
  BlockMove = false;
  root.SetAnchoredPosition({});
  root.SetLocalScale({1, 1, 1});
  if (panel) {
    // Leaves the panel at the scale from which an opening with the same target starts.
    PlacePanel(panel, {}, 1 / target);
    panel->transform().SetPosition({0, 10000, 0});
  }
}

engine::Routine LevelPanelControl::MoveTo(int index) {
  // Clears the motion's state first, so that an unfinished drag does not carry over into the move.
  motion.ResetMoveStatus();
  Repivot(index);
  engine::RectTransform& root = engine::RectTransform::Of(gameObject());
  while (root.anchoredPosition().Magnitude() > 0.5f) {
    MoveRoot(GameClock::Current().DeltaTime());
    co_await engine::NextFrame();
  }
  // The exact zero matters for the next Repivot, which takes the root to be at the centre.
  root.SetAnchoredPosition({});
}

void LevelPanelControl::OpenSongInfoExternal(const Level* level) {
  for (const auto& item : levelItems_) {
    // Compares the objects, not their ids, so another Level with the same id is not found. Tiles
    // that no longer exist are passed over, and without a match nothing happens.
    if (!item || item->level.get() != level) continue;
    // Goes through OnClickLevel and its checks, so nothing opens while the grid is frozen or the
    // cover has not loaded.
    if (item->OnClickDelegate) item->OnClickDelegate();
    return;
  }
}

void LevelPanelControl::SetScale(float scale) {
  // Lasts only until the next Repivot or zoom, since those set the root's scale themselves.
  engine::RectTransform::Of(gameObject()).SetLocalScale({scale, scale, 1});
}

void LevelPanelControl::Hide() {
  // Nothing here clears the flag again, so the grid takes no touches during the fade or after it.
  BlockMove = true;
  if (hideAnim) hideAnim->Play();
}

void LevelPanelControl::HideSongs() {
  BlockMove = true;
  // Plays each tile's own exit instead of fading the grid as a whole; Hide also cancels the
  // entrance of tiles still waiting for their covers.
  for (const auto& item : levelItems_)
    if (item) item->Hide();
}

}  // namespace qylvane
