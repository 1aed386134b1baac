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

}  // namespace pointclick
