/*
 * Binds every tween of this library to the library's policy at construction.
 */
#include "ui/fast_tween/tween_info.h"

#include "ui/fast_tween/tween_manager.h"

namespace qylvane::FastTween {

TweenInfo::TweenInfo() : qylvane::TweenInfo(TweenManager::Policy()) {}

}  // namespace qylvane::FastTween
