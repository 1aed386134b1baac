#include "core/snapshot.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "core/engine.h"
#include "core/errors.h"
#include "core/numeric.h"
#include "interface/verb_panel.h"
#include "resources/room.h"
#include "support/field_list.h"
#include "support/fnv_hash.h"
#include "support/platform.h"

namespace pointclick {

namespace {

// Numbers are stored as the machine holds them; every machine the engine
// runs on (x86-64, WebAssembly) is little-endian.
static_assert(std::endian::native == std::endian::little);

template <class T>
constexpr bool kIsArray = false;
template <class T, std::size_t N>
constexpr bool kIsArray<std::array<T, N>> = true;
template <class T>
constexpr bool kIsVector = false;
template <class T>
constexpr bool kIsVector<std::vector<T>> = true;

// Integers whose width differs between the machines the engine runs on
// (std::size_t: 8 bytes on x86-64, 4 in WebAssembly) are stored in 64 bits,
// so that a save made in the page loads in the program and the other way
// round. Every other number is stored as the machine holds it.
template <class T>
using Stored = std::conditional_t<std::is_same_v<T, unsigned long>, std::uint64_t,
                                  std::conditional_t<std::is_same_v<T, long>, std::int64_t, T>>;

// The member type of a field.
template <class F>
struct FieldMember;
template <class R, class T>
struct FieldMember<Field<R, T>> {
  using Type = T;
};

// Engine members a snapshot leaves out (see snapshot.h).
template <class T>
constexpr bool kLeftOut = std::is_same_v<T, GameDirectory> || std::is_same_v<T, EngineOptions>;

// --- The layout: names, types and sizes of everything stored -------------

template <class T>
void Describe(std::string& out);

template <class Record>
void DescribeRecord(std::string& out) {
  out += '{';
  std::apply(
      [&](const auto&... field) {
        ((out += field.name, out += ':',
          Describe<typename FieldMember<std::remove_cvref_t<decltype(field)>>::Type>(out), out += ','),
         ...);
      },
      FieldList(std::type_identity<Record>{}));
  out += '}';
}

template <class T>
void Describe(std::string& out) {
  if constexpr (kLeftOut<T>) {
    out += '-';
  } else if constexpr (std::is_same_v<T, bool>) {
    out += 'b';
  } else if constexpr (std::is_arithmetic_v<T>) {
    out += std::is_floating_point_v<T> ? 'f' : std::is_signed_v<T> ? 'i' : 'u';
    out += std::to_string(sizeof(Stored<T>));
  } else if constexpr (std::is_same_v<T, std::string>) {
    out += 's';
  } else if constexpr (kIsArray<T>) {
    out += '[' + std::to_string(std::tuple_size_v<T>) + ']';
    Describe<typename T::value_type>(out);
  } else if constexpr (kIsVector<T>) {
    out += '*';
    Describe<typename T::value_type>(out);
  } else {
    static_assert(HasFieldList<T>, "a field type the snapshot can hold");
    DescribeRecord<T>(out);
  }
}

// --- Writing ----------------------------------------------------------------

class Writer {
 public:
  explicit Writer(std::vector<std::uint8_t>& out) : out_(out) {}

  void Bytes(const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    out_.insert(out_.end(), p, p + size);
  }
  void Count(std::size_t n) { Put(static_cast<std::uint64_t>(n)); }

  template <class T>
  void Put(const T& value) {
    if constexpr (std::is_arithmetic_v<T>) {
      const Stored<T> stored = value;
      Bytes(&stored, sizeof stored);
    } else if constexpr (std::is_same_v<T, std::string>) {
      Count(value.size());
      Bytes(value.data(), value.size());
    } else if constexpr (kIsArray<T> || kIsVector<T>) {
      using Element = typename T::value_type;
      if constexpr (kIsVector<T>) Count(value.size());
      if constexpr (std::is_arithmetic_v<Element> && std::is_same_v<Stored<Element>, Element>) {
        Bytes(value.data(), value.size() * sizeof(Element));
      } else {
        for (const Element& element : value) Put(element);
      }
    } else if constexpr (std::is_same_v<T, DataFileReader>) {
      PutChannel(value);
    } else {
      VisitFields(value, [&](const char*, const auto& field) { Put(field); });
    }
  }

 private:
  // A channel's file is kept by its name: its bytes only as a size and a
  // hash, to tell on restore whether the file has changed since.
  void PutChannel(const DataFileReader& reader) {
    VisitFields(reader, [&](const char*, const auto& field) {
      if constexpr (std::is_same_v<std::remove_cvref_t<decltype(field)>, std::vector<std::uint8_t>>) {
        Count(field.size());
        Put(Fnv1a64(field));
      } else {
        Put(field);
      }
    });
  }

  std::vector<std::uint8_t>& out_;
};

// --- Reading ----------------------------------------------------------------

// A channel whose file is to be read again once everything else has been.
struct PendingChannel {
  DataFileReader* reader = nullptr;
  std::vector<std::uint8_t>* data = nullptr;
  std::uint64_t size = 0;
  std::uint64_t hash = 0;
};

class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> in) : in_(in) {}

  void Bytes(void* data, std::size_t size) {
    if (size > in_.size() - pos_) throw SnapshotError("the saved state ends too early");
    if (size > 0) std::memcpy(data, in_.data() + pos_, size);
    pos_ += size;
  }
  // A count of elements of at least `elementBytes` each that must still fit.
  std::size_t Count(std::size_t elementBytes) {
    std::uint64_t n = 0;
    Get(n);
    if (n > (in_.size() - pos_) / std::max<std::size_t>(elementBytes, 1)) {
      throw SnapshotError("the saved state ends too early");
    }
    return static_cast<std::size_t>(n);
  }
  bool AtEnd() const { return pos_ == in_.size(); }
  std::vector<PendingChannel>& channels() { return channels_; }

  template <class T>
  void Get(T& value) {
    if constexpr (std::is_same_v<T, bool>) {
      std::uint8_t b = 0;
      Bytes(&b, 1);
      if (b > 1) throw SnapshotError("the saved state holds a flag that is neither true nor false");
      value = b == 1;
    } else if constexpr (std::is_same_v<Stored<T>, T> && std::is_arithmetic_v<T>) {
      Bytes(&value, sizeof value);
    } else if constexpr (std::is_arithmetic_v<T>) {
      Stored<T> stored = 0;
      Bytes(&stored, sizeof stored);
      if (!std::in_range<T>(stored))
        throw SnapshotError("the saved state holds a number too large for this machine");
      value = static_cast<T>(stored);
    } else if constexpr (std::is_same_v<T, std::string>) {
      value.resize(Count(1));
      Bytes(value.data(), value.size());
    } else if constexpr (kIsArray<T> || kIsVector<T>) {
      using Element = typename T::value_type;
      if constexpr (kIsVector<T>)
        value.resize(Count(std::is_arithmetic_v<Element> ? sizeof(Stored<Element>) : 1));
      if constexpr (std::is_arithmetic_v<Element> && !std::is_same_v<Element, bool> &&
                    std::is_same_v<Stored<Element>, Element>) {
        Bytes(value.data(), value.size() * sizeof(Element));
      } else {
        for (Element& element : value) Get(element);
      }
    } else if constexpr (std::is_same_v<T, DataFileReader>) {
      GetChannel(value);
    } else {
      VisitFields(value, [&](const char*, auto& field) { Get(field); });
    }
  }

 private:
  void GetChannel(DataFileReader& reader) {
    PendingChannel pending{&reader, nullptr, 0, 0};
    VisitFields(reader, [&](const char*, auto& field) {
      if constexpr (std::is_same_v<std::remove_cvref_t<decltype(field)>, std::vector<std::uint8_t>>) {
        Get(pending.size);
        Get(pending.hash);
        pending.data = &field;
      } else {
        Get(field);
      }
    });
    channels_.push_back(pending);
  }

  std::span<const std::uint8_t> in_;
  std::size_t pos_ = 0;
  std::vector<PendingChannel> channels_;
};

std::vector<std::string> SplitName(const std::string& name) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t slash = name.find('/', start);
    parts.push_back(name.substr(start, slash - start));
    if (slash == std::string::npos) return parts;
    start = slash + 1;
  }
}

// Reads an open channel's file again from the game directory; notes it when
// it differs from the one the snapshot was taken with.
void ReopenChannel(const GameDirectory& game, PendingChannel& channel, RestoreReport& report) {
  const std::string& name = channel.reader->Name();
  if (!channel.reader->IsOpen()) {
    channel.data->clear();
    return;
  }
  const auto path = name.empty() ? std::nullopt : game.Find(SplitName(name));
  std::ifstream in;
  if (path) in.open(*path, std::ios::binary);
  if (!in.is_open())
    throw SnapshotError("the saved game reads " + name + ", which the game directory does not hold");
  channel.data->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (channel.data->size() != channel.size || Fnv1a64(*channel.data) != channel.hash) {
    report.changedFiles.push_back(name);
  }
}

}  // namespace

std::uint64_t SnapshotLayoutHash() {
  static const std::uint64_t hash = [] {
    std::string layout;
    DescribeRecord<Engine>(layout);
    DescribeRecord<PlatformState>(layout);
    return Fnv1a64(layout);
  }();
  return hash;
}

std::vector<std::uint8_t> TakeSnapshot(Engine& e) { return TakeSnapshot(e, e.platform.SaveState()); }

std::vector<std::uint8_t> TakeSnapshot(Engine& e, const PlatformState& platformState) {
  std::vector<std::uint8_t> out;
  out.reserve(std::size_t{1} << 21);
  Writer w(out);
  w.Put(SnapshotLayoutHash());
  VisitFields(std::as_const(e), [&](const char*, const auto& field) {
    if constexpr (!kLeftOut<std::remove_cvref_t<decltype(field)>>) w.Put(field);
  });
  w.Put(platformState);
  return out;
}

namespace {

// Where a channel stands in its file: the offset of its next item.
std::size_t ChannelPosition(const DataFileReader& reader) {
  std::size_t position = 0;
  VisitFields(reader, [&](const char* name, const auto& field) {
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(field)>, std::size_t>) {
      if (std::string_view(name) == "pos") position = field;
    }
  });
  return position;
}

// The values of a saved state that index the engine's fixed tables and
// buffers where they are used without a check of their own: in play the
// command or loader that sets each keeps it in the range given here, and a
// saved state that holds one outside it is refused rather than played into
// a read or a write past its table. Run once the channels hold their files.
void CheckIndexes(const Engine& s) {
  const auto within = [](const std::string& what, auto value, std::int64_t lo, std::int64_t hi) {
    if (std::cmp_less(value, lo) || std::cmp_greater(value, hi)) {
      throw SnapshotError("the saved state's " + what + " " + std::to_string(value) + " is outside " +
                          std::to_string(lo) + ".." + std::to_string(hi));
    }
  };
  // AddToInventory writes the item at position count + 1, and refuses a 31st.
  within("inventory count", s.state.inventoryCount, 0, kMaxInventory);
  // DrawRoomObjects draws objects 1..count. A Level may give any count up to
  // 25; one below 1 has no objects.
  within("room object count", s.room.objectCount, kInt16Min, kMaxRoomObjects);
  // DrawInventory fetches the icon of each item carried from the icon table
  // by its number; AddToInventory takes only the items of default.inv.
  const int kinds = std::clamp<int>(s.inventory.itemKinds, 0, kMaxInventory);
  for (int i = 1; i <= s.state.inventoryCount; ++i) {
    within("inventory position " + std::to_string(i) + " item",
           toInt32(s.inventory.positions[static_cast<std::size_t>(i)]), kFirstItemNumber + 1,
           kFirstItemNumber + kinds);
  }
  // The Level's files are found by its name, the one "Load Level" read its
  // Level file by; the number that file gave may be another. A name that
  // names no Level file (a path out of the folder, say) would fail at the
  // Level's next file, and one with control characters would break the
  // lines that show it.
  const std::string& levelName = s.state.levelName;
  if (Printable(levelName) != levelName) {
    throw SnapshotError("the saved state's Level name holds a control character");
  }
  if (!s.game.Find(LevelFilePath(levelName))) {
    throw SnapshotError("the saved state's Level name " + levelName + " names no Level file of the game (" +
                        GameDirectory::DisplayName(LevelFilePath(levelName)) + ")");
  }
  // A slot's animation and the commands of its script move the slot's actor;
  // "Choose Actor" and "Load Script" take actors 0..25 only.
  for (int n = 0; n <= kMaxScriptSlots; ++n) {
    within("script slot " + std::to_string(n) + " actor", s.scripts.slots[static_cast<std::size_t>(n)].actor,
           0, kMaxActors);
  }
  // An open channel reads on from its place (a dialogue's responses follow
  // its choices without a seek); reading and seeking keep the place inside
  // the file.
  const struct {
    const char* what;
    const DataFileReader& reader;
  } channels[] = {{"shared channel position", s.sharedChannel},
                  {"script channel position", s.scriptChannel},
                  {"dialogue channel position", s.dialogueChannel}};
  for (const auto& c : channels) {
    if (c.reader.IsOpen())
      within(c.what, ChannelPosition(c.reader), 0, static_cast<std::int64_t>(c.reader.Size()));
  }
}

}  // namespace

RestoreScratch::RestoreScratch() = default;
RestoreScratch::~RestoreScratch() = default;

RestoreReport RestoreSnapshot(Engine& e, std::span<const std::uint8_t> bytes) {
  RestoreScratch scratch;
  return RestoreSnapshot(e, bytes, scratch);
}

RestoreReport RestoreSnapshot(Engine& e, std::span<const std::uint8_t> bytes, RestoreScratch& scratch) {
  Reader r(bytes);
  std::uint64_t layout = 0;
  r.Get(layout);
  if (layout != SnapshotLayoutHash()) {
    throw SnapshotError("the saved state was made by an engine whose records differ from this one's");
  }
  // Everything goes into the scratch engine first, so that a failure leaves
  // the running one as it was. Reading sets every field it holds, whatever
  // the scratch engine held before.
  if (!scratch.engine || &scratch.engine->platform != &e.platform) {
    scratch.engine = std::make_unique<Engine>(e.platform, e.game);
  }
  Engine& into = *scratch.engine;
  VisitFields(into, [&](const char*, auto& field) {
    if constexpr (!kLeftOut<std::remove_cvref_t<decltype(field)>>) r.Get(field);
  });
  auto platformState = std::make_unique<PlatformState>();
  r.Get(*platformState);
  if (!r.AtEnd()) throw SnapshotError("the saved state goes on past its end");
  RestoreReport report;
  for (PendingChannel& channel : r.channels()) ReopenChannel(e.game, channel, report);
  CheckIndexes(into);
  // The platform checks its part before it takes any of it (a refusal leaves
  // it as it was); from here on nothing fails.
  e.platform.RestoreState(*platformState);

  // Swapped rather than moved: the scratch engine keeps the replaced state's
  // buffers for the next restore.
  std::apply(
      [&](const auto&... field) {
        const auto exchange = [&](const auto& f) {
          using T = typename FieldMember<std::remove_cvref_t<decltype(f)>>::Type;
          using std::swap;
          if constexpr (!kLeftOut<T>) swap(e.*f.member, into.*f.member);
        };
        (exchange(field), ...);
      },
      FieldList(std::type_identity<Engine>{}));
  return report;
}

}  // namespace pointclick
