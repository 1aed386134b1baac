// Frame animations run by script slots.
#pragma once

namespace pointclick {

struct Engine;

void StepAnimations(Engine& e);

}  // namespace pointclick
