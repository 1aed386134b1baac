// The pictures of the starter game that `pointclick new` writes, drawn in
// code with the pixel-art kit: the four full-screen pictures, the hall and
// its chest, the key's icon, the costumes of the Ego and of Pip, and the
// garden that the tutorial turns into a second room.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "authoring/art/pixel_art.h"

namespace pointclick::authoring {

// Where things stand in the hall and the garden; the starter's sources and
// the tutorial name the same places.
struct StarterPlaces {
  // The hall: the door in the back wall, the chest against it, the floor
  // (the one Poly) and the rug beyond its right edge where Pip stands.
  static constexpr int kDoorX = 28, kDoorY = 40, kDoorWidth = 35, kDoorHeight = 64;
  static constexpr int kChestX = 120, kChestY = 82;
  static constexpr int kFloorTop = 104, kFloorLeft = 10, kFloorRight = 220;
  static constexpr int kPipX = 262, kPipY = 116;
  static constexpr int kRugX = 228, kRugY = 108, kRugWidth = 85, kRugHeight = 33;
};

// Every picture by its path in the game source ("images/font.png", ...).
// `title` is shown on the logo and the title menu; characters the picture
// text cannot draw are left out.
std::map<std::string, art::Canvas> StarterPictures(std::string_view title);

}  // namespace pointclick::authoring
