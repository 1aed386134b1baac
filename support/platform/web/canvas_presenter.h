// The picture for the canvas: display memory through the palette into RGBA
// pixels (with the window's colour table), converted and handed to the page
// only when the picture, the palette or the port's layer over it changed
// since it was last shown.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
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
  // The port's layer over the picture from the next presentation on (null:
  // none); a new layer counts as a change.
  void SetOverlay(const OverlayPixels* overlay);
  std::uint64_t picturesPresented() const { return pictures_; }

 private:
  std::function<void(const std::uint32_t*)> show_;
  std::array<std::uint8_t, kScreenBytes> shown_{};
  std::array<PaletteEntry, 256> shownPalette_{};
  std::vector<std::uint32_t> rgba_ = std::vector<std::uint32_t>(kScreenBytes);
  std::uint64_t pictures_ = 0;
  std::unique_ptr<OverlayPixels> overlay_;
  bool overlayChanged_ = false;
};

}  // namespace pointclick
