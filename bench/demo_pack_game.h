// The booted game on the demo pack the build generates, for the benchmarks of one scene: the game's
// boot without its online parts, the pack as the content, its level catalogue loaded into the level
// model, a local player (the caller fills in what the scene needs) and the bottom bar.
#pragma once

#include <memory>
#include <string>

#include "engine/testing/test_world.h"
#include "online/session/user.h"

namespace qylvane::bench {

// False when the pack cannot be opened or its catalogue does not load.
bool BootOnDemoPack(engine::testing::TestWorld& world, const std::string& pack, std::shared_ptr<User> user);

}  // namespace qylvane::bench
