// The picture for the canvas: display memory through the palette into RGBA
// pixels (with the window's colour table), converted and handed to the page
// only when the picture or the palette changed since it was last shown.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "support/platform.h"

namespace pointclick {

class CanvasPresenter {
 public:
  // `show` receives 320 x 200 RGBA pixels (the page's canvas in the browser).
  explicit CanvasPresenter(std::function<void(const std::uint32_t*)> show) : show_(std::move(show)) {}

  // Shows the picture if it or the palette changed (or nothing was shown
  // yet); true when it did.
  bool PresentIfChanged(std::span<const std::uint8_t> display, const std::array<PaletteEntry, 256>& palette);
  std::uint64_t picturesPresented() const { return pictures_; }

 private:
  std::function<void(const std::uint32_t*)> show_;
  std::array<std::uint8_t, kScreenBytes> shown_{};
  std::array<PaletteEntry, 256> shownPalette_{};
  std::vector<std::uint32_t> rgba_ = std::vector<std::uint32_t>(kScreenBytes);
  std::uint64_t pictures_ = 0;
};

}  // namespace pointclick
