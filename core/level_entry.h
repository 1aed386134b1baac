// Entering a Level: what start-up and "Load Level" both do once the Level's
// number and name are set.
#pragma once

namespace pointclick {

struct Engine;

// Loads the Level named by the engine state, empties the sentence line,
// confines the mouse to the screen, loads the cursor image, builds the room
// windows at TopX, presents the frame, and starts the Level's script 1 in
// slot 1 for the Ego under a run to the end (runToEnd on; the caller runs
// it or leaves it to the main loop).
void EnterLevel(Engine& e);

}  // namespace pointclick
