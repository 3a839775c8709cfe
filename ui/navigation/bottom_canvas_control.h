// Marks the bottom bar's canvas in the scene; it has no behaviour of its own.
#pragma once

#include "engine/core/behaviour.h"

namespace qylvane {

class BottomCanvasControl : public engine::Behaviour {};

}  // namespace qylvane
