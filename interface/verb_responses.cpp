// Not built yet.
#include "interface/verb_panel.h"

#include "core/engine.h"
#include "core/errors.h"

namespace pointclick {

void RunVerbCommand(Engine&) {}
void RunItemCommand(Engine&) {}

}  // namespace pointclick
