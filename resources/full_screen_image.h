// Full-screen images (.bs2): a memory image of display memory.
#pragma once

#include <string>

namespace pointclick {

struct Engine;

// Loads a full-screen image: pixels to display memory, palette to the
// PaletteArray (the display palette is not touched).
void LoadFullScreenImage(Engine& e, const std::string& name);

}  // namespace pointclick
