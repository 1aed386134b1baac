// Draws the program's icon at every size a desktop looks for, as RGBA PNGs
// in the hicolor theme's layout: <folder>/hicolor/NxN/apps/pointclick.png.
// Run it with the data/icons folder as argument and commit what it writes.
#include <cstdio>
#include <filesystem>
#include <string>

#include "authoring/art/app_icon.h"
#include "support/png/png_file.h"

int main(int argc, char** argv) {
  namespace art = pointclick::art;
  if (argc != 2) {
    std::fprintf(stderr, "usage: pointclick_icons ICONS_DIR (the data/icons folder)\n");
    return 2;
  }
  for (const int size : art::kAppIconSizes) {
    const std::string name = std::to_string(size) + "x" + std::to_string(size);
    const std::filesystem::path path =
        std::filesystem::path(argv[1]) / "hicolor" / name / "apps" / "pointclick.png";
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    const art::Canvas icon = art::DrawAppIcon(size);
    std::string error;
    if (!pointclick::WriteRgbaPng(path, icon.w, icon.h, art::IconRgba(icon), error)) {
      std::fprintf(stderr, "error: %s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}
