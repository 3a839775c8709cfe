#include "gameplay/level/level_scene.h"

#include "core/audio/addressable_audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/object_pools.h"
#include "engine/render/sprite_mask.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/scene_loader.h"
#include "gameplay/judge/get_judge_control.h"
#include "gameplay/judge/low_level_touch_control.h"
#include "gameplay/judge/note_judge_control.h"
#include "gameplay/judge/se_player.h"
#include "gameplay/level/level_builder.h"
#include "gameplay/level/level_information.h"
#include "gameplay/level/level_render_assets.h"
#include "gameplay/level/progress_control.h"
#include "gameplay/level/ui_control.h"
#include "gameplay/objects/camera_control.h"
#include "gameplay/objects/canvas_control.h"
#include "gameplay/objects/challenge_time_control.h"
#include "gameplay/objects/easy_pool_child.h"
#include "gameplay/objects/hit_fx_information.h"
#include "gameplay/objects/hold_control.h"
#include "gameplay/objects/line_control.h"
#include "gameplay/objects/line_information.h"
#include "gameplay/objects/lines_group_information.h"
#include "gameplay/objects/miss_cross_control.h"
#include "gameplay/objects/note_control.h"
#include "gameplay/objects/note_information.h"

namespace qylvane {

namespace {

using engine::GameObject;

// Drawing order: the backgrounds (the base theme's, then the stretch's seen through the mask) at the
// back, then lines, rings, hold bodies, note heads, and the effects on top.
constexpr int kBackgroundOrder = -100;
constexpr int kMaskedBackgroundOrder = -99;
constexpr int kLineOrder = 0;
constexpr int kRingOrder = 1;
constexpr int kHoldBodyOrder = 2;
constexpr int kNoteOrder = 3;
constexpr int kEffectOrder = 10;

// Hit effects: the theme's hit-effect colour; bad touches and the crash in their own red.
constexpr engine::Color kBadHitColor{1.0f, 0.32f, 0.3f, 1.0f};
constexpr engine::Color kCrashColor{1.0f, 0.18f, 0.16f, 1.0f};
// The backgrounds cover any screen the camera sees, in world units.
constexpr float kBackgroundSize = 100.0f;

RendererPlan Plan(GameObject& under, int poolIndex = 0) {
  // The borrowed renderer joins `under` during play; its room is made now, while the level builds.
  under.ReserveChildren(under.children().size() + 1);
  RendererPlan plan;
  plan.poolChildTransformPlan = &under;
  plan.poolIndex = poolIndex;
  return plan;
}

void SpriteTemplate(const char* key, std::shared_ptr<const engine::Sprite> sprite,
                    std::shared_ptr<engine::Material> material, int order, bool note = true) {
  engine::Templates::Current().Register(key, [sprite, material, order, note](GameObject& root) {
    auto& renderer = root.AddComponent<engine::SpriteRenderer>();
    renderer.SetSprite(sprite);
    if (material) renderer.SetSharedMaterial(material);
    renderer.SetSortingOrder(order);
    if (note)
      EasyPoolChild::AddNoteTo(root, renderer);
    else
      EasyPoolChild::AddTo(root, renderer);
  });
}

// A note renderer in the notes' outside material, seen outside the challenge-time mask, with a twin in
// the inside material seen through it.
void MaskedNoteTemplate(const char* key, std::shared_ptr<const engine::Sprite> sprite, int order) {
  engine::Templates::Current().Register(key, [sprite, order](GameObject& root) {
    LevelRenderAssets& assets = LevelRenderAssets::Current();
    auto& outside = root.AddComponent<engine::SpriteRenderer>();
    outside.SetSprite(sprite);
    outside.SetSharedMaterial(assets.noteOutsideMaterial);
    outside.SetSortingOrder(order);
    outside.SetMaskInteraction(engine::SpriteMaskInteraction::VisibleOutsideMask);
    auto& inside = GameObject::Create("Inside", &root).AddComponent<engine::SpriteRenderer>();
    inside.SetSprite(sprite);
    inside.SetSharedMaterial(assets.noteInsideMaterial);
    inside.SetSortingOrder(order);
    inside.SetMaskInteraction(engine::SpriteMaskInteraction::VisibleInsideMask);
    EasyPoolChild::AddNoteTo(root, outside).colorTargets.push_back({&inside, inside.color()});
  });
}

engine::SpriteRenderer& EffectSprite(GameObject& parent, const char* name, std::shared_ptr<const engine::Sprite> sprite,
                                     std::shared_ptr<engine::Material> material, engine::Color color,
                                     float scale = 1.0f) {
  GameObject& object = GameObject::Create(name, &parent);
  object.transform().SetLocalScale({scale, scale, 1.0f});
  auto& renderer = object.AddComponent<engine::SpriteRenderer>();
  renderer.SetSprite(std::move(sprite));
  if (material) renderer.SetSharedMaterial(std::move(material));
  renderer.SetColor(color);
  renderer.SetSortingOrder(kEffectOrder);
  return renderer;
}

// A hit effect: a ring around the judge ring and `particles` sparks in the hit-effect material; the
// max-perfect hit adds white sparks.
void HitEffectTemplate(const char* key, int particles, int maxPerfectSparks) {
  engine::Templates::Current().Register(key, [particles, maxPerfectSparks](GameObject& root) {
    LevelRenderAssets& assets = LevelRenderAssets::Current();
    auto& fx = root.AddComponent<HitFxInformation>();
    fx.sprites.emplace_back(&EffectSprite(root, "Ring", assets.hitRing, assets.hitFxMaterial, engine::Color::White()));
    for (int i = 0; i < particles; ++i)
      fx.particle.emplace_back(
          &EffectSprite(root, "Particle", assets.spark, assets.hitFxMaterial, engine::Color::White()));
    for (int i = 0; i < maxPerfectSparks; ++i)
      fx.maxPerfectParticle.emplace_back(&EffectSprite(root, "Spark", assets.spark, nullptr, {1, 1, 1, 0.9f}));
  });
}

}  // namespace

void LevelScene::RegisterTemplates() {
  auto& templates = engine::Templates::Current();
  auto& assets = LevelRenderAssets::Current();

  templates.Register(kCanvasTemplate, [](GameObject&) {});
  templates.Register(kEndPointTemplate, [](GameObject&) {});
  templates.Register(kLineGroupTemplate, [](GameObject& root) {
    auto& group = root.AddComponent<LinesGroupInformation>();
    GameObject& ring = GameObject::Create("JudgeRing", &root);
    group.judgeRingTransform = &ring.transform();
    group.ringRendererPlan = Plan(ring);
  });
  templates.Register(kSegmentTemplate, [](GameObject& root) {
    auto& segment = root.AddComponent<LineInformation>();
    segment.lineRendererPlan = Plan(root);
  });
  templates.Register(kTapTemplate,
                     [](GameObject& root) { root.AddComponent<NoteInformation>().noteRenderers = {Plan(root, 0)}; });
  templates.Register(kDragTemplate,
                     [](GameObject& root) { root.AddComponent<NoteInformation>().noteRenderers = {Plan(root, 1)}; });
  templates.Register(kHoldTemplate, [](GameObject& root) {
    auto& note = root.AddComponent<NoteInformation>();
    // The body hangs from the head: one unit tall above its anchor, stretched by the line's y scale.
    GameObject& line = GameObject::Create("HoldLine", &root);
    line.transform().SetLocalScale({1.0f, 0.0f, 1.0f});
    GameObject& body = GameObject::Create("Body", &line);
    body.transform().SetLocalPosition({0.0f, 0.5f, 0.01f});
    note.holdLine = &line.transform();
    note.noteRenderers = {Plan(root, 2), Plan(body, 3)};
  });

  MaskedNoteTemplate("Level.Renderer.Tap", assets.tap, kNoteOrder);
  SpriteTemplate("Level.Renderer.Drag", assets.drag, nullptr, kNoteOrder);
  MaskedNoteTemplate("Level.Renderer.HoldHead", assets.holdHead, kNoteOrder);
  MaskedNoteTemplate("Level.Renderer.HoldBody", assets.holdBody, kHoldBodyOrder);
  SpriteTemplate("Level.Renderer.Ring", assets.ring, nullptr, kRingOrder, false);
  templates.Register("Level.Renderer.Line", [](GameObject& root) {
    auto& line = root.AddComponent<engine::LineRenderer>();
    line.SetUseWorldSpace(false);
    line.SetWidth(0.05f);
    // Room for a segment's points, so that a renderer borrowed in play takes them without allocating.
    line.ReservePositions(InLevel::LevelControl::kMaxSegmentPoints);
    line.SetSortingOrder(kLineOrder);
    EasyPoolChild::AddTo(root, line);
  });

  // The judge's effects.
  HitEffectTemplate(kHitEffectTemplate, 6, 0);
  HitEffectTemplate(kMaxPerfectHitEffectTemplate, 6, 4);
  templates.Register(kBadHitEffectTemplate, [](GameObject& root) {
    // Placed at the touch and scaled by the judge; a smaller ring in its own colour.
    LevelRenderAssets& assets = LevelRenderAssets::Current();
    auto& fx = root.AddComponent<HitFxInformation>();
    fx.ringStartScale = 0.15f;
    fx.ringEndScale = 0.5f;
    fx.particleDistance = 0.35f;
    fx.particleScale = 0.6f;
    fx.sprites.emplace_back(&EffectSprite(root, "Ring", assets.hitRing, nullptr, kBadHitColor));
    for (int i = 0; i < 4; ++i)
      fx.particle.emplace_back(&EffectSprite(root, "Particle", assets.spark, nullptr, kBadHitColor));
  });
  templates.Register(kCrashEffectTemplate, [](GameObject& root) {
    // Made once at the screen's centre when the life bar runs out: a red flash over the field and a
    // ring that sweeps out past the screen's edges.
    LevelRenderAssets& assets = LevelRenderAssets::Current();
    auto& fx = root.AddComponent<HitFxInformation>();
    fx.duration = 0.9f;
    fx.ringStartScale = 1.0f;
    fx.ringEndScale = 14.0f;
    fx.particleDistance = 5.0f;
    fx.particleDuration = 0.9f;
    fx.particleScale = 3.0f;
    fx.flashes.emplace_back(&EffectSprite(root, "Flash", assets.solid, nullptr,
                                          {kCrashColor.r, kCrashColor.g, kCrashColor.b, 0.45f}, kBackgroundSize));
    fx.sprites.emplace_back(&EffectSprite(root, "Ring", assets.hitRing, nullptr, kCrashColor));
    for (int i = 0; i < 12; ++i)
      fx.particle.emplace_back(&EffectSprite(root, "Particle", assets.spark, nullptr, kCrashColor));
  });
  templates.Register(kMissEffectTemplate, [](GameObject& root) {
    auto& cross = root.AddComponent<MissCrossControl>();
    cross.horizonMoveDynamicRange = 1.0f;
    cross.horizonMoveDeadZone = 0.5f;
    cross.rotateSpeedScale = 120.0f;
    cross.parabolaTopDynamicRange = 0.5f;
    cross.parabolaTopDeadZone = 0.5f;
    cross.parabolaSpeedScale = 2.0f;
  });

  auto& pools = engine::ObjectPools::Current();
  pools.Define(NoteJudgeControl::kHitPool, kHitEffectTemplate);
  pools.Define(NoteJudgeControl::kMaxPerfectHitPool, kMaxPerfectHitEffectTemplate);
  pools.Define(NoteJudgeControl::kBadHitPool, kBadHitEffectTemplate);
  pools.Define(NoteJudgeControl::kMissPool, kMissEffectTemplate);
  pools.Define(kTapPool, "Level.Renderer.Tap");
  pools.Define(kDragPool, "Level.Renderer.Drag");
  pools.Define(kHoldHeadPool, "Level.Renderer.HoldHead");
  pools.Define(kHoldBodyPool, "Level.Renderer.HoldBody");
  pools.Define(kLinePool, "Level.Renderer.Line");
  pools.Define(kRingPool, "Level.Renderer.Ring");
}

void LevelScene::Register() {
  RegisterTemplates();
  engine::SceneLoader::Current().Register(kName, [] { Build(); });
}

GameObject& LevelScene::Build() {
  // The game scene root: screen fitting scales it, and everything the chart moves lives under it.
  GameObject& root = GameObject::Create("Level");
  auto& info = root.AddComponent<LevelInformation>();
  // Challenge-time notes are judged with their own windows and types in this scene.
  info.challengeCompletely = true;
  auto& builder = root.AddComponent<InLevel::LevelControl>();
  auto& clock = root.AddComponent<ProgressControl>();
  auto& lines = root.AddComponent<LineControl>();
  auto& notes = root.AddComponent<NoteControl>();
  auto& holds = root.AddComponent<HoldControl>();
  auto& challengeTime = root.AddComponent<ChallengeTimeControl>();
  auto& judge = root.AddComponent<NoteJudgeControl>();
  auto& relay = root.AddComponent<GetJudgeControl>();
  // Enabled by the judge in the first playing frame.
  auto& touch = root.AddComponent<LowLevelTouchControl>();
  touch.SetEnabled(false);
  auto& screenFit = root.AddComponent<UIControl>();
  screenFit.gameSceneCanvas = &root.transform();

  // The rig carries the content (not the camera): the camera's zoom and pan scale and move it, and
  // its origin is the judge line's height.
  GameObject& rig = GameObject::Create("CameraRig", &root);
  rig.transform().SetLocalPosition({0.0f, kRigY, 0.0f});
  auto& camera = rig.AddComponent<CameraControl>();
  GameObject& canvasesObject = GameObject::Create("Canvases", &rig);
  auto& canvases = canvasesObject.AddComponent<CanvasControl>();
  GameObject& groupsObject = GameObject::Create("LinesGroups", &rig);

  // Inactive until authored: the player is made with the synchronised timer when it wakes.
  GameObject& songObject = GameObject::Create("Song", &root, false);
  auto& song = songObject.AddComponent<AddressableAudioSource>();
  song.useSyncedTimer = true;
  song.needClipLength = true;
  songObject.SetActive(true);

  GameObject& soundsObject = GameObject::Create("HitSounds", &root);
  auto& hitSounds = soundsObject.AddComponent<SEPlayer>();
  hitSounds.BuildRings(soundsObject, {kTapSound, kDragSound});
  hitSounds.song = &song;
  GameObject& crashSoundObject = GameObject::Create("CrashSound", &root, false);
  auto& crashSound = crashSoundObject.AddComponent<AddressableAudioSource>();
  crashSound.clipKey = kCrashSound;
  crashSoundObject.SetActive(true);

  // The challenge-time mask: a circle of one unit that the transitions move and scale (from nothing to
  // covering the screen).
  GameObject& maskObject = GameObject::Create("ChallengeTimeMask", &root);
  maskObject.transform().SetLocalScale({0.0f, 0.0f, 0.0f});
  maskObject.AddComponent<engine::SpriteMask>();

  GameObject& cameraObject = GameObject::Create("Main Camera");
  cameraObject.transform().SetLocalPosition({0.0f, 0.0f, -10.0f});
  cameraObject.AddComponent<engine::Camera>().SetOrthographicSize(5.0f);
  // The backgrounds ride with the camera, far behind everything: the base theme's, and the stretch's
  // seen through the mask.
  LevelRenderAssets& assets = LevelRenderAssets::Current();
  auto background = [&](const char* name, int order) -> engine::SpriteRenderer& {
    GameObject& object = GameObject::Create(name, &cameraObject);
    object.transform().SetLocalPosition({0.0f, 0.0f, 20.0f});
    object.transform().SetLocalScale({kBackgroundSize, kBackgroundSize, 1.0f});
    auto& sprite = object.AddComponent<engine::SpriteRenderer>();
    sprite.SetSprite(assets.solid);
    sprite.SetColor(engine::Color::Black());
    sprite.SetSortingOrder(order);
    return sprite;
  };
  engine::SpriteRenderer& defaultBackground = background("Background", kBackgroundOrder);
  engine::SpriteRenderer& maskedBackground = background("ChallengeTimeBackground", kMaskedBackgroundOrder);
  maskedBackground.SetMaskInteraction(engine::SpriteMaskInteraction::VisibleInsideMask);

  info.levelControl = &builder;
  info.progressControl = &clock;
  info.challengeTimeControl = &challengeTime;
  info.lineControl = &lines;
  info.noteControl = &notes;
  info.holdControl = &holds;
  info.noteJudgeControl = &judge;
  info.getJudge = &relay;
  info.lowLevelTouch = &touch;
  relay.levelInformation = &info;
  info.audioSource = &song;
  info.canvasControl = &canvases;
  info.cameraControl = &camera;
  info.uIControl = &screenFit;
  builder.levelInformation = &info;
  clock.levelInformation = &info;
  clock.audioPlayer = &song;
  clock.crashEffect = kCrashEffectTemplate;
  clock.crashSound = &crashSound;
  lines.levelInformation = &info;
  notes.levelInformation = &info;
  holds.levelInformation = &info;
  challengeTime.levelInformation = &info;
  judge.levelInformation = &info;
  camera.levelInformation = &info;
  canvases.levelInformation = &info;

  builder.canvasTemplate = kCanvasTemplate;
  builder.lineGroupTemplate = kLineGroupTemplate;
  builder.segmentTemplate = kSegmentTemplate;
  builder.noteTemplates = {kTapTemplate, kDragTemplate, kHoldTemplate};
  builder.endPointTemplate = kEndPointTemplate;
  builder.LinesGroupsObject = &groupsObject;
  builder.notePools = {kTapPool, kDragPool, kHoldHeadPool, kHoldBodyPool};
  builder.linePool = kLinePool;
  builder.ringPool = kRingPool;
  builder.noteOutsideMaterial = assets.noteOutsideMaterial;
  challengeTime.noteOutsideMaterial = assets.noteOutsideMaterial;
  challengeTime.noteInsideMaterial = assets.noteInsideMaterial;
  challengeTime.challengeTimeMask = &maskObject.transform();
  challengeTime.defaultGameMasks = {&defaultBackground};
  challengeTime.gameMasks = {&maskedBackground};
  challengeTime.hitFxMaterial = {assets.hitFxMaterial};
  return root;
}

}  // namespace qylvane
