// The Level loader: the Level file, then the costumes, the head of the
// script file and the room objects.
#pragma once

namespace pointclick {

struct Engine;

// Reads the Level file, the costume file and the head of the script file
// of `levelName`, and draws the room objects.
void LoadLevel(Engine& e);

}  // namespace pointclick
