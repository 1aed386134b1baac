// Near names for "did you mean ...?" in findings: a word within a small edit
// distance of the one an author wrote.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pointclick::authoring {

// The edit distance (insertions, deletions, substitutions and swaps of two
// neighbouring letters), letters compared without case.
int EditDistance(std::string_view a, std::string_view b);

// The candidate nearest to `word`, or "" when none is near enough (at most a
// third of the word's letters changed, and at least one).
std::string NearestName(std::string_view word, const std::vector<std::string>& candidates);

// "; did you mean `X`?" for the nearest candidate, or "".
std::string DidYouMean(std::string_view word, const std::vector<std::string>& candidates);

}  // namespace pointclick::authoring
