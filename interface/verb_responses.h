// The verb and IVerb responses: the entry of the Level's verb or IVerb file
// that a completed sentence selects, its text and its script.
#pragma once

namespace pointclick {

struct Engine;

void RunVerbCommand(Engine& e);
void RunItemCommand(Engine& e);

}  // namespace pointclick
