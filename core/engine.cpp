#include "core/engine.h"

#include <iostream>

namespace pointclick {

std::span<std::uint8_t, 65536> SceneBuffer(Engine& e) { return SceneBufferArea(e.store); }
std::span<std::uint8_t, 65536> DepthBuffer(Engine& e) { return DepthBufferArea(e.store); }
std::span<std::uint8_t, 65536> Display(Engine& e) { return e.platform.DisplayMemory(); }
float Clock(Engine& e) { return e.platform.ClockSeconds(); }

void Warn(Engine&, const std::string& text) { std::cerr << "warning: " << text << '\n'; }

void CloseAllDataFiles(Engine& e) {
  e.sharedChannel.Close();
  e.scriptChannel.Close();
  e.dialogueChannel.Close();
}

std::string LevelNameFor(std::int16_t levelNumber) {
  // The decimal form has a leading blank for non-negative numbers and a
  // minus sign otherwise; the name drops that first character.
  int v = levelNumber;
  if (v < 0) v = -v;
  return std::to_string(v);
}

}  // namespace pointclick
