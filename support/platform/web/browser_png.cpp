// Screenshots in the browser (the input script's "screenshot" command): the
// browser's own PNG encoder writes the picture into the in-memory file
// system, where the page collects the results. Only the writer the headless
// backend needs is here; the engine in the page reads no PNG.
#include <emscripten.h>

#include "support/png/png_file.h"

namespace pointclick {

namespace {
EM_JS(int, JsWriteRgbPng, (const char* path, int width, int height, const std::uint8_t* rgb), {
  return Module.pointclick.writeRgbPng(UTF8ToString(path), width, height,
                                       HEAPU8.subarray(rgb, rgb + width * height * 3));
});
}  // namespace

bool WriteRgbPng(const std::filesystem::path& path, int width, int height,
                 const std::vector<std::uint8_t>& rgb, std::string& error, const AtomicFileFaults&) {
  if (rgb.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3 ||
      JsWriteRgbPng(path.c_str(), width, height, rgb.data()) == 0) {
    error = "cannot write " + path.string();
    return false;
  }
  return true;
}

}  // namespace pointclick
