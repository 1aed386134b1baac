// Not built yet.
#include "interface/verb_panel.h"

#include "core/engine.h"
#include "core/errors.h"

namespace pointclick {

const char* VerbWord(int) { return ""; }
bool PointInRect(const Engine&, float, float, float, float) { return false; }
void ComposeSentence(Engine&, const std::string&, float) {}
void ShowWalkingSentence(Engine&) {}
void UpdateSceneHover(Engine&) {}
void UpdateInventoryHover(Engine&) {}

}  // namespace pointclick
