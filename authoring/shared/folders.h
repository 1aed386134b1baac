// How the tools' folders lie to one another: an output folder must not hold
// what the tool reads, nor lie inside it.
#pragma once

#include <filesystem>

namespace pointclick::authoring {

// Whether `inner` is `outer` or lies below it, links followed (neither need
// exist yet).
bool FolderWithin(const std::filesystem::path& inner, const std::filesystem::path& outer);

}  // namespace pointclick::authoring
