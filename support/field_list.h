// Field lists: every record of the engine names its fields once, beside its
// definition, as (name, member pointer) pairs. The state dump (and anything
// else that must see the whole engine, such as a snapshot) walks a record
// through VisitFields and never names a field itself, so it cannot fall
// behind the records.
//
// Beside each list stands a compile-time check that it names every member:
//   static_assert(ListsEveryMember<Actor>());
// For an aggregate the members are counted by brace-initialising it with
// values convertible to anything (a std::array or std::string member counts
// as one); a record that is no aggregate counts its members with a
// structured binding beside its list.
#pragma once

#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

namespace pointclick {

template <class Record, class T>
struct Field {
  const char* name;
  T Record::*member;
};
// Spelled out for compilers that do not deduce an aggregate's arguments (the
// browser build's).
template <class Record, class T>
Field(const char*, T Record::*) -> Field<Record, T>;

// One field under the name of its member.
#define POINTCLICK_FIELD(Record, member) \
  ::pointclick::Field { #member, &Record::member }

// A record has a field list when FieldList(std::type_identity<Record>{})
// returns a tuple of Fields (found beside the record by argument-dependent
// lookup).
template <class Record>
concept HasFieldList = requires {
  FieldList(std::type_identity<Record>{});
};

template <class Record>
inline constexpr std::size_t kListedFieldCount =
    std::tuple_size_v<decltype(FieldList(std::type_identity<Record>{}))>;

// Calls visit(name, field) for every field of the record in list order; the
// fields are const when the record is.
template <class Record, class Visitor>
requires HasFieldList<std::remove_const_t<Record>>
constexpr void VisitFields(Record& record, Visitor&& visit) {
  std::apply([&](const auto&... field) { (visit(field.name, record.*field.member), ...); },
             FieldList(std::type_identity<std::remove_const_t<Record>>{}));
}

namespace field_list_detail {

// Converts to any member type, for counting members by brace-initialisation.
struct AnyValue {
  template <class T>
  operator T() const;  // only named in unevaluated checks
};

template <class Record, class... Values>
constexpr std::size_t CountMembers() {
  if constexpr (requires { Record{Values{}..., AnyValue{}}; }) {
    return CountMembers<Record, Values..., AnyValue>();
  } else {
    return sizeof...(Values);
  }
}

template <class A, class B>
constexpr std::size_t SameMember(const A& a, const B& b) {
  if constexpr (std::is_same_v<A, B>) {
    return a.member == b.member ? 1 : 0;
  } else {
    return 0;
  }
}

// How many entries of the list name the member of `one`.
template <class One, class Fields>
constexpr std::size_t EntriesNaming(const One& one, const Fields& fields) {
  return std::apply([&](const auto&... b) { return (std::size_t{0} + ... + SameMember(one, b)); }, fields);
}

}  // namespace field_list_detail

// The number of members of an aggregate.
template <class Record>
requires std::is_aggregate_v<Record>
constexpr std::size_t MemberCount() { return field_list_detail::CountMembers<Record>(); }

// No member is listed twice (a repeated entry would make up for a missing one
// in the count).
template <class Record>
constexpr bool ListsEachMemberOnce() {
  constexpr auto kFields = FieldList(std::type_identity<Record>{});
  return std::apply(
      [&](const auto&... one) { return ((field_list_detail::EntriesNaming(one, kFields) == 1) && ...); },
      kFields);
}

// The list of an aggregate names each of its members exactly once.
template <class Record>
constexpr bool ListsEveryMember() {
  return kListedFieldCount<Record> == MemberCount<Record>() && ListsEachMemberOnce<Record>();
}

}  // namespace pointclick
