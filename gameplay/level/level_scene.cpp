#include "gameplay/level/level_scene.h"

#include "core/audio/addressable_audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/object_pools.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/scene_loader.h"
#include "gameplay/objects/camera_control.h"
#include "gameplay/objects/canvas_control.h"
#include "gameplay/objects/challenge_time_control.h"
#include "gameplay/objects/easy_pool_child.h"
#include "gameplay/objects/hold_control.h"
#include "gameplay/level/level_builder.h"
#include "gameplay/level/level_information.h"
#include "gameplay/judge/get_judge_control.h"
#include "gameplay/level/level_render_assets.h"
#include "gameplay/objects/line_control.h"
#include "gameplay/objects/line_information.h"
#include "gameplay/objects/lines_group_information.h"
#include "gameplay/judge/low_level_touch_control.h"
#include "gameplay/objects/miss_cross_control.h"
#include "gameplay/objects/note_control.h"
#include "gameplay/objects/note_information.h"
#include "gameplay/judge/note_judge_control.h"
#include "gameplay/level/progress_control.h"
#include "gameplay/judge/se_player.h"
#include "gameplay/level/ui_control.h"

namespace qylvane {

namespace {

using engine::GameObject;

// Drawing order of the pooled renderers: lines at the back, then rings, hold bodies, note heads.
constexpr int kLineOrder = 0;
constexpr int kRingOrder = 1;
constexpr int kHoldBodyOrder = 2;
constexpr int kNoteOrder = 3;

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
    if (note) EasyPoolChild::AddNoteTo(root, renderer);
    else EasyPoolChild::AddTo(root, renderer);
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
  templates.Register(kTapTemplate, [](GameObject& root) {
    root.AddComponent<NoteInformation>().noteRenderers = {Plan(root, 0)};
  });
  templates.Register(kDragTemplate, [](GameObject& root) {
    root.AddComponent<NoteInformation>().noteRenderers = {Plan(root, 1)};
  });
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

  SpriteTemplate("Level.Renderer.Tap", assets.tap, assets.noteOutsideMaterial, kNoteOrder);
  SpriteTemplate("Level.Renderer.Drag", assets.drag, nullptr, kNoteOrder);
  SpriteTemplate("Level.Renderer.HoldHead", assets.holdHead, assets.noteOutsideMaterial, kNoteOrder);
  SpriteTemplate("Level.Renderer.HoldBody", assets.holdBody, assets.noteOutsideMaterial, kHoldBodyOrder);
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

  // The judge's effects: placeholders that mark where a hit, a bad touch or a miss happened.
  templates.Register("Level.Effect.Hit", [](GameObject&) {});
  templates.Register("Level.Effect.MaxPerfectHit", [](GameObject&) {});
  templates.Register("Level.Effect.BadHit", [](GameObject&) {});
  templates.Register("Level.Effect.Miss", [](GameObject& root) {
    auto& cross = root.AddComponent<MissCrossControl>();
    cross.horizonMoveDynamicRange = 1.0f;
    cross.horizonMoveDeadZone = 0.5f;
    cross.rotateSpeedScale = 120.0f;
    cross.parabolaTopDynamicRange = 0.5f;
    cross.parabolaTopDeadZone = 0.5f;
    cross.parabolaSpeedScale = 2.0f;
  });

  auto& pools = engine::ObjectPools::Current();
  pools.Define(NoteJudgeControl::kHitPool, "Level.Effect.Hit");
  pools.Define(NoteJudgeControl::kMaxPerfectHitPool, "Level.Effect.MaxPerfectHit");
  pools.Define(NoteJudgeControl::kBadHitPool, "Level.Effect.BadHit");
  pools.Define(NoteJudgeControl::kMissPool, "Level.Effect.Miss");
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
  soundsObject.AddComponent<SEPlayer>().BuildRings(soundsObject, {kTapSound, kDragSound});

  GameObject& cameraObject = GameObject::Create("Main Camera");
  cameraObject.transform().SetLocalPosition({0.0f, 0.0f, -10.0f});
  cameraObject.AddComponent<engine::Camera>().SetOrthographicSize(5.0f);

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
  builder.noteOutsideMaterial = LevelRenderAssets::Current().noteOutsideMaterial;
  challengeTime.noteOutsideMaterial = LevelRenderAssets::Current().noteOutsideMaterial;
  challengeTime.noteInsideMaterial = LevelRenderAssets::Current().noteInsideMaterial;
  return root;
}

}  // namespace qylvane
