#include "support/platform/web/canvas_presenter.h"

#include <algorithm>

#include "support/platform/shared/frame_conversion.h"

namespace pointclick {

bool CanvasPresenter::PresentIfChanged(std::span<const std::uint8_t> display,
                                       const std::array<PaletteEntry, 256>& palette) {
  const auto visible = display.first(kScreenBytes);
  if (pictures_ > 0 && std::equal(visible.begin(), visible.end(), shown_.begin()) &&
      palette == shownPalette_) {
    return false;
  }
  std::copy(visible.begin(), visible.end(), shown_.begin());
  shownPalette_ = palette;
  ConvertFrame(shown_, MakeColourTable(shownPalette_, ColourLayout::kRgbaBytes), rgba_.data(), kScreenWidth);
  show_(rgba_.data());
  ++pictures_;
  return true;
}

}  // namespace pointclick
