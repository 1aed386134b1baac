/*
 * Builds a JSON picture of the engine by walking its records' field lists, picking the form of
 * each value from its type at compile time. Records become objects, sequences become arrays, and
 * byte areas shrink to a length and a hash. After the walk, sections that need a lookup are added:
 * values read out of a store block, the used parts of tables, and what the display holds. The text
 * form serialises that same object.
 */
#include "core/state_dump.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/engine.h"
#include "support/xxh64.h"

namespace pointclick {

namespace {

using nlohmann::json;

template <class T>
constexpr bool kIsByteArea = false;
template <std::size_t N>
constexpr bool kIsByteArea<std::array<std::uint8_t, N>> = true;
template <>
constexpr bool kIsByteArea<std::vector<std::uint8_t>> = true;

template <class T>
constexpr bool kIsSequence = false;
template <class T, std::size_t N>
constexpr bool kIsSequence<std::array<T, N>> = true;
template <class T>
constexpr bool kIsSequence<std::vector<T>> = true;

json ByteAreaJson(std::span<const std::uint8_t> bytes) {
  const std::uint64_t hash = Xxh64(bytes);
  // Sixteen hex digits, zero-padded, plus the terminating null.
  std::array<char, 17> hex{};
  std::snprintf(hex.data(), hex.size(), "%016llx", static_cast<unsigned long long>(hash));
  return {{"bytes", bytes.size()}, {"xxh64", hex.data()}};
}

// Declared ahead because records and their fields recurse into each other, and a plain number's
// type gives argument-dependent lookup nothing to find a later declaration by.
template <class T>
json ToJson(const T& value);

template <class Record>
json RecordJson(const Record& record) {
  json j = json::object();
  VisitFields(record, [&](const char* name, const auto& field) { j[name] = ToJson(field); });
  return j;
}

template <class T>
json ToJson(const T& value) {
  // Must come before the sequence case: a byte array matches both traits, and would otherwise be
  // written out element by element.
  if constexpr (kIsByteArea<T>) {
    return ByteAreaJson(value);
  } else if constexpr (HasFieldList<T>) {
    return RecordJson(value);
  } else if constexpr (kIsSequence<T>) {
    json a = json::array();
    for (const auto& element : value) a.push_back(ToJson(element));
    return a;
  } else {
    static_assert(std::is_arithmetic_v<T> || std::is_same_v<T, std::string>,
                  "a field type the dump can write");
    return value;
  }
}

// Members of Engine whose own name is taken by a key of the first dumps.
std::string TopLevelKey(std::string_view member) {
  // The renamed members would otherwise share a key with the sections DumpStateJson assigns after
  // its walk, which would replace them.
  if (member == "state") return "engine";
  if (member == "palette") return "paletteArray";
  if (member == "inventory") return "inventoryTable";
  return std::string(member);
}

}  // namespace

json DumpStateJson(Engine& e, std::uint64_t frame, float clock) {
  json j;
  j["frame"] = frame;
  j["clock"] = clock;

  VisitFields(std::as_const(e), [&](const char* name, const auto& field) {
    using Type = std::remove_cvref_t<decltype(field)>;
    if constexpr (std::is_same_v<Type, GameDirectory>) {
      // Left out: the path depends on the machine.
    } else if constexpr (std::is_same_v<Type, ActorTable> || std::is_same_v<Type, ScriptTables>) {
      VisitFields(field, [&](const char* inner, const auto& f) { j[inner] = ToJson(f); });
    } else {
      j[TopLevelKey(name)] = ToJson(field);
    }
  });

  // Straight from the block, so that dumping never counts as a store copy.
  j["binVars"] = json::array();
  const std::span<std::uint8_t> data = BlockBytes(e.store, e.store.dataBlock);
  for (int n = 0; n < kBinVarCount; ++n) {
    float value = 0;
    const std::size_t at = static_cast<std::size_t>(kBinVarOffset + 4 * n);
    // A value that does not lie wholly inside the block stays 0; n = 3, for instance, needs the
    // four bytes from kBinVarOffset + 12.
    if (at + 4 <= data.size()) std::memcpy(&value, data.data() + at, 4);
    j["binVars"].push_back(value);
  }

  j["inventory"] = json::array();
  // The clamp keeps a count out of range from indexing past the table; entries start at 1, so
  // position 0 is not listed.
  const int items = std::clamp<int>(e.state.inventoryCount, 0, kMaxInventory);
  for (int i = 1; i <= items; ++i)
    j["inventory"].push_back(e.inventory.positions[static_cast<std::size_t>(i)]);

  j["roomObjects"] = json::array();
  const int objects = std::clamp<int>(e.room.objectCount, 0, kMaxRoomObjects);
  for (int i = 1; i <= objects; ++i) {
    const auto k = static_cast<std::size_t>(i);
    json object = ToJson(e.room.objects[k]);
    // Names sit in a separate array under the same index as the records.
    object["name"] = e.room.objectNames[k];
    j["roomObjects"].push_back(std::move(object));
  }

  j["palette"] = json::array();
  for (int i = 0; i < 256; ++i) {
    const PaletteEntry p = e.platform.ReadPaletteEntry(i);
    j["palette"].push_back({p.r, p.g, p.b});
  }
  j["display"] = ByteAreaJson(e.platform.DisplayMemory());
  return j;
}

std::string DumpStateText(Engine& e, std::uint64_t frame, float clock) {
  // Indents by two spaces and leaves valid non-ASCII characters unescaped; a float that is NaN or
  // infinite comes out as null.
  return DumpStateJson(e, frame, clock).dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace pointclick
