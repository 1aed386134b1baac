/*
 * Keeps its own copies of the last shown pixels, palette and layer and compares contents against
 * them. SetOverlay only marks a change; the next PresentIfChanged draws it and clears the mark.
 */
#include "support/platform/web/canvas_presenter.h"

#include <algorithm>

#include "support/platform/shared/frame_conversion.h"

namespace pointclick {

bool CanvasPresenter::PresentIfChanged(std::span<const std::uint8_t> display,
                                       const std::array<PaletteEntry, 256>& palette) {
  const auto visible = display.first(kScreenBytes);
  // The count forces the first picture out, since a blank screen would equal the zeroed copies.
  if (pictures_ > 0 && !overlayChanged_ && std::equal(visible.begin(), visible.end(), shown_.begin()) &&
      palette == shownPalette_) {
    return false;
  }
  std::copy(visible.begin(), visible.end(), shown_.begin());
  shownPalette_ = palette;
  overlayChanged_ = false;
  ConvertFrame(shown_, MakeColourTable(shownPalette_, ColourLayout::kRgbaBytes), rgba_.data(), kScreenWidth);
  // The pixels were just converted afresh, so the layer is never blended over itself.
  if (overlay_) BlendOverlay(*overlay_, rgba_.data(), kScreenWidth, ColourLayout::kRgbaBytes);
  show_(rgba_.data());
  ++pictures_;
  return true;
}

void CanvasPresenter::SetOverlay(const OverlayPixels* overlay) {
  if (overlay == nullptr) {
    // Keeps a change still waiting to be shown, and removing a layer that was not there marks
    // nothing.
    overlayChanged_ = overlayChanged_ || overlay_ != nullptr;
    overlay_.reset();
    return;
  }
  if (overlay_ && *overlay_ == *overlay) return;
  if (!overlay_) overlay_ = std::make_unique<OverlayPixels>();
  *overlay_ = *overlay;
  overlayChanged_ = true;
}

}  // namespace pointclick
