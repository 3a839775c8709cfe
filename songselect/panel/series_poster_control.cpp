/*
 * Holds one count of a lock shared by the posters while a poster is enabled, so PosterShow can
 * answer for all of them. The released flag pairs each Lock with one Unlock, however often Release
 * is called.
 */
#include "songselect/panel/series_poster_control.h"

#include "engine/core/runtime.h"
#include "engine/core/world.h"
#include "ui/blocking/multi_lock.h"

namespace qylvane {

namespace {

struct PosterLock {
  MultiLock lock{"SeriesPoster"};
};

MultiLock& Shared() { return engine::Runtime::Current().Get<PosterLock>().lock; }

}  // namespace

bool SeriesPosterControl::PosterShow() { return Shared().Locked(); }

void SeriesPosterControl::OnEnable() {
  if (!released) return;
  Shared().Lock();
  released = false;
}

void SeriesPosterControl::OnDisable() { Release(); }

void SeriesPosterControl::Release() {
  if (released) return;
  Shared().Unlock();
  released = true;
}

void SeriesPosterControl::Close() { engine::Destroy(&gameObject()); }

}  // namespace qylvane
