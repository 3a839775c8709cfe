/*
 * Publishes the turning of the last frame in per-runtime state, which the first instance to start
 * claims and then updates each frame for callers of Delta.
 */
#include "cards/card/gyro_service.h"

#include "core/app/game_manager.h"
#include "engine/core/runtime.h"
#include "engine/core/world.h"
#include "engine/platform/gyroscope_service.h"
#include "engine/scene/scene_loader.h"

namespace qylvane {

GyroService::State& GyroService::Current() { return engine::Runtime::Current().Get<State>(); }

GyroService* GyroService::instance() { return Current().instance.Get(); }

float GyroService::Delta() { return Current().delta; }

void GyroService::Start() {
  State& state = Current();
  if (state.instance && state.instance.Get() != this) {
    engine::Destroy(&gameObject());
    return;
  }
  state.instance = this;
  // Only a root object is marked; a child lives as long as its parent.
  if (!gameObject().parent()) engine::SceneLoader::Current().DontDestroyOnLoad(gameObject());
}

void GyroService::Update() {
  // Keeps delta to a single writer, the registered instance.
  if (instance() != this) return;
  engine::Gyroscope* device = engine::GyroscopeService::Current().device();
  if (!device) return;
  if (!device->enabled()) {
    device->SetEnabled(true);
    return;
  }
  Current().delta = device->rotationRate().y * GameManager::DeltaTime();
}

}  // namespace qylvane
