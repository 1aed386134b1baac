// `pointclick new DIR`: a starter game source that builds, checks clean and
// plays: a hall with a chest (a room object with two images), a door (a
// hotspot painted in the picture), a key to find, and Pip, a character who
// greets the Ego and talks; with the pictures of a second room, the garden,
// for the tutorial to add.
#pragma once

#include <filesystem>
#include <string>

namespace pointclick::authoring {

// Writes the source into `dir`, which must not exist or must be empty. The
// files are written into a fresh folder beside it that then takes its
// place (an empty folder stays, and the files move into it), so a failure
// leaves nothing half written. Returns false with a message otherwise.
bool WriteStarterGame(const std::filesystem::path& dir, std::string& error);

}  // namespace pointclick::authoring
