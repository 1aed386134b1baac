/*
 * Suggests the name an author probably meant. DidYouMean asks NearestName, which measures every
 * candidate with EditDistance, and an empty result at either level means there is nothing to
 * suggest.
 */
#include "authoring/shared/near_names.h"

#include <algorithm>
#include <cctype>

namespace pointclick::authoring {

namespace {
// std::tolower is undefined for negative values, which a plain char can hold, hence the cast to
// unsigned.
char Folded(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }
}  // namespace

int EditDistance(std::string_view a, std::string_view b) {
  // d[i][j]: the distance between the first i letters of a and the first j of b.
  const std::size_t w = b.size() + 1;
  std::vector<int> d((a.size() + 1) * w);
  auto at = [&](std::size_t i, std::size_t j) -> int& { return d[i * w + j]; };
  // Reaching or leaving an empty prefix costs one change per letter; these borders feed the
  // recurrence below.
  for (std::size_t i = 0; i <= a.size(); ++i) at(i, 0) = static_cast<int>(i);
  for (std::size_t j = 0; j <= b.size(); ++j) at(0, j) = static_cast<int>(j);
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const int change = Folded(a[i - 1]) == Folded(b[j - 1]) ? 0 : 1;
      at(i, j) = std::min({at(i - 1, j) + 1, at(i, j - 1) + 1, at(i - 1, j - 1) + change});
      // Two letters swapped count as one change.
      if (i > 1 && j > 1 && Folded(a[i - 1]) == Folded(b[j - 2]) && Folded(a[i - 2]) == Folded(b[j - 1])) {
        at(i, j) = std::min(at(i, j), at(i - 2, j - 2) + 1);
      }
    }
  }
  return at(a.size(), b.size());
}

std::string NearestName(std::string_view word, const std::vector<std::string>& candidates) {
  // Words of up to 5 letters allow one change, 6 to 8 letters two.
  const int limit = std::max(1, static_cast<int>(word.size()) / 3);
  std::string best;
  // Starting just above the limit lets the strict comparison below enforce it and keep the first
  // of equally near candidates.
  int bestDistance = limit + 1;
  for (const auto& c : candidates) {
    const int d = EditDistance(word, c);
    // This comparison does respect case, so a name that differs only in case has distance 0 and is
    // still suggested.
    if (d < bestDistance && c != word) {
      best = c;
      bestDistance = d;
    }
  }
  return best;
}

std::string DidYouMean(std::string_view word, const std::vector<std::string>& candidates) {
  const std::string near = NearestName(word, candidates);
  return near.empty() ? std::string() : "; did you mean `" + near + "`?";
}

}  // namespace pointclick::authoring
