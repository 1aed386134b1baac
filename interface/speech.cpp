// Not built yet.
#include "interface/text.h"

#include "core/engine.h"
#include "core/errors.h"

namespace pointclick {

void ShowSpeech(Engine&, const std::string&, float, float, float) {}

}  // namespace pointclick
