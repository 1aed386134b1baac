// Small helpers for tests that run parts of the engine on a headless platform.
#pragma once

#include "core/engine.h"

namespace pointclick::testing {

// Allocates the four store blocks and the twelve pages as start-up does, and
// maps the SceneBuffer into the window.
void AllocateStore(Engine& e);

}  // namespace pointclick::testing
