// A PNG file read for comparison in tests: its size and RGB bytes, or why it
// could not be read.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/png/png_file.h"

namespace pointclick::testing {

struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
  std::string error;
};

inline Picture ReadPicture(const std::filesystem::path& p) {
  Picture pic;
  if (!ReadRgbPng(p, pic.width, pic.height, pic.rgb, pic.error) && pic.error.empty())
    pic.error = "unreadable";
  return pic;
}

}  // namespace pointclick::testing
