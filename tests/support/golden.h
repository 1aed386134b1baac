// Runs compared with committed expectations: screenshots and state dumps.
// POINTCLICK_UPDATE_GOLDEN=1 rewrites the committed files from the run
// instead (look at what changed before committing it).
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

namespace pointclick::testing {

// Whether POINTCLICK_UPDATE_GOLDEN=1 is set.
bool UpdatingGolden();

// The first place at which two JSON values differ, in key order, as
// "PATH: GOT != WANT" (e.g. "actors[1].x: 300 != 302", "missing" for a key or
// element one side lacks); empty when they are equal. Numbers compare by
// value, so 300 equals 300.0.
std::string FirstDifference(const nlohmann::json& got, const nlohmann::json& want);

// Compares the state dump `run` as a whole with the committed one at
// `committed` (compact JSON); under the update switch writes `committed` from
// `run` instead. Empty when they agree, otherwise what differs, starting with
// the committed file's name.
std::string CompareWithCommittedDump(const std::filesystem::path& run,
                                     const std::filesystem::path& committed);

}  // namespace pointclick::testing
