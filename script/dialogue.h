// Dialogue trees: choices listed in the panel, played as two spoken lines.
#pragma once

namespace pointclick {

struct Engine;

inline constexpr int kMaxShownChoices = 7;

void OpenDialogue(Engine& e);
void ListChoices(Engine& e);
void HoverChoices(Engine& e);
void PlayChoice(Engine& e, float k);
void EndDialogue(Engine& e);
// "Load Level" while a dialogue is open: ends it (pointer released, dialogue
// mode off, file closed) so that the new Level does not run with a closed
// dialogue file in dialogue mode. Does nothing outside a dialogue.
void EndDialogueForLevelChange(Engine& e);

}  // namespace pointclick
