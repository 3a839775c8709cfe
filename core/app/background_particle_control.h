// The main menu's field of background particles, kept across scenes with the menu. The app root holds
// it (`GameManager::mainParticle`) so that a level can switch its object off while it plays and on
// again at its end; the field's own behaviour comes with the main menu.
#pragma once

#include "engine/core/behaviour.h"

namespace qylvane {

class BackgroundParticleControl : public engine::Behaviour {};

}  // namespace qylvane
