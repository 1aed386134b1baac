// Not built yet.
#include "script/dialogue.h"

#include "core/engine.h"
#include "core/errors.h"

namespace pointclick {

void OpenDialogue(Engine&) {}
void ListChoices(Engine&) {}
void HoverChoices(Engine&) {}
void PlayChoice(Engine&, float) {}
void EndDialogue(Engine&) {}

}  // namespace pointclick
