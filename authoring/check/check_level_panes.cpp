// The check of a Level file's room picture and depth mask panes.
#include "authoring/check/check_level.h"
#include "support/store_layout.h"

namespace pointclick::authoring::check {

void CheckLevelPanes(CheckedReader& r, const LevelInfo& level) {
  r.Label();
  r.Label();
  (void)r.Int("unused number");
  r.Label();
  const int panes = RoomPaneCount(level.width);
  for (int k = 0; k < panes; ++k) {
    for (int layer = 0; layer < 2; ++layer) {
      if (k > 0 || layer > 0) r.Label();
      bool reported = false;
      for (int i = 0; i < kPaneBytes; ++i) (void)r.Byte(reported);
    }
  }
}

}  // namespace pointclick::authoring::check
