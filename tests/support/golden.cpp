/*
 * Compares JSON state dumps and reports the first difference as one line of text, where an empty
 * string means agreement. CompareWithCommittedDump reads both files and lets FirstDifference walk
 * them together, or rewrites the committed file when the environment switch is on.
 */
#include "tests/support/golden.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>

namespace pointclick::testing {

namespace {

using nlohmann::json;

std::string Shown(const json* value) {
  if (value == nullptr) return "missing";
  std::string text = value->dump();
  constexpr std::size_t kLongest = 80;
  // The cut keeps 80 bytes and adds three dots, so one large object cannot flood the message.
  if (text.size() > kLongest) text = text.substr(0, kLongest) + "...";
  return text;
}

// The member or element of a value, or null when it has none.
const json* At(const json& value, const std::string& key) {
  // A key that is present with a JSON null still gives a pointer, so null and missing stay
  // different.
  const auto found = value.find(key);
  return found == value.end() ? nullptr : &*found;
}
const json* At(const json& value, std::size_t index) {
  return index < value.size() ? &value[index] : nullptr;
}

// Walks both values in step and stops at the first difference; a null pointer stands for a side
// that lacks the value.
std::string Difference(const std::string& path, const json* got, const json* want) {
  if (got != nullptr && want != nullptr) {
    if (got->is_object() && want->is_object()) {
      // The sorted union of both key sets also finds keys that one side lacks, and makes the
      // reported place independent of order in the files.
      std::set<std::string> keys;
      for (const auto& [key, value] : got->items()) keys.insert(key);
      for (const auto& [key, value] : want->items()) keys.insert(key);
      for (const std::string& key : keys) {
        const std::string d =
            Difference(path.empty() ? key : path + "." + key, At(*got, key), At(*want, key));
        if (!d.empty()) return d;
      }
      return "";
    }
    if (got->is_array() && want->is_array()) {
      for (std::size_t i = 0; i < std::max(got->size(), want->size()); ++i) {
        const std::string d = Difference(path + "[" + std::to_string(i) + "]", At(*got, i), At(*want, i));
        if (!d.empty()) return d;
      }
      return "";
    }
    if (*got == *want) return "";
  }
  return (path.empty() ? "(whole)" : path) + ": " + Shown(got) + " != " + Shown(want);
}

json ReadJson(const std::filesystem::path& path) {
  std::ifstream in(path);
  if (!in) return json(json::value_t::discarded);
  // The false turns off parse exceptions, so bad JSON gives the same discarded value as a file
  // that does not open.
  return json::parse(in, nullptr, false);
}

}  // namespace

bool UpdatingGolden() {
  const char* update = std::getenv("POINTCLICK_UPDATE_GOLDEN");
  return update != nullptr && std::string(update) == "1";
}

std::string FirstDifference(const json& got, const json& want) { return Difference("", &got, &want); }

std::string CompareWithCommittedDump(const std::filesystem::path& run,
                                     const std::filesystem::path& committed) {
  const std::string name = committed.filename().string();
  const json got = ReadJson(run);
  // Checked before the update branch, so an unreadable run never overwrites the committed dump.
  if (got.is_discarded()) return name + ": the run wrote no readable state dump " + run.string();
  if (UpdatingGolden()) {
    std::ofstream out(committed, std::ios::binary | std::ios::trunc);
    out << got.dump() << '\n';
    return out ? "" : name + ": cannot write " + committed.string();
  }
  const json want = ReadJson(committed);
  if (want.is_discarded()) return name + ": no committed dump (POINTCLICK_UPDATE_GOLDEN=1 writes it)";
  const std::string difference = FirstDifference(got, want);
  if (difference.empty()) return "";
  return name + ": " + difference + " (this run != committed; POINTCLICK_UPDATE_GOLDEN=1 rewrites it)";
}

}  // namespace pointclick::testing
