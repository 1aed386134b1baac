/*
 * Decides whether one folder is another or lies below it by resolving both paths and comparing
 * them name by name, so that /games2 is not within /games.
 */
#include "authoring/shared/folders.h"

#include <system_error>

namespace pointclick::authoring {

namespace fs = std::filesystem;

bool FolderWithin(const fs::path& inner, const fs::path& outer) {
  std::error_code ec;
  const fs::path a = fs::weakly_canonical(inner, ec);
  const fs::path b = fs::weakly_canonical(outer, ec);
  auto ai = a.begin();
  for (auto bi = b.begin(); bi != b.end(); ++bi, ++ai) {
    if (bi->empty()) continue;
    if (ai == a.end() || *ai != *bi) return false;
  }
  return true;
}

}  // namespace pointclick::authoring
