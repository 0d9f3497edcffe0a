#pragma once

#include <algorithm>
#include <array>
#include <concepts>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "sdk/services/RandomSource.h"

namespace sdk {

// An enumeration that lists its members: a function EnumMembers(E) beside the
// enumeration, found by argument-dependent lookup, returns a std::array of
// every member (in any order), e.g.
//   enum class Team { ALLY = 0, ENEMY = 1 };
//   constexpr std::array<Team, 2> EnumMembers(Team) { return {Team::ALLY, Team::ENEMY}; }
template <class E>
concept ListedEnum = std::is_enum_v<E> && requires {
  { EnumMembers(E{}).size() } -> std::convertible_to<size_t>;
};

class EnumUtils {
 public:
  // Every member, in ascending order of value.
  template <ListedEnum E>
  static constexpr const auto& GetValues() {
    return Sorted<E>;
  }
  template <ListedEnum E>
  static constexpr const auto& GetEnumValues(E) {
    return Sorted<E>;
  }
  template <ListedEnum E>
  static std::vector<E> GetValuesAsList() {
    return {Sorted<E>.begin(), Sorted<E>.end()};
  }

  // The member at `index` modulo the member count; std::out_of_range for a
  // negative index.
  template <ListedEnum E>
  static constexpr E LoopElement(int index) {
    if (index < 0) throw std::out_of_range("EnumUtils.LoopElement: negative index " + std::to_string(index));
    return Sorted<E>[static_cast<size_t>(index) % Sorted<E>.size()];
  }
  // A uniformly random member, drawn from `random` or a fresh generator.
  template <ListedEnum E>
  static E RandomElement(RandomSource* random = nullptr) {
    std::optional<RandomSource> fresh;
    RandomSource& source = random ? *random : fresh.emplace();
    return Sorted<E>[static_cast<size_t>(source.Next(static_cast<int>(Sorted<E>.size())))];
  }

  // Whether every bit of `flag` is set in `value`.
  template <class E>
    requires std::is_enum_v<E>
  static constexpr bool HasFlag(E value, E flag) {
    using Bits = std::underlying_type_t<E>;
    return (static_cast<Bits>(value) & static_cast<Bits>(flag)) == static_cast<Bits>(flag);
  }

 private:
  template <ListedEnum E>
  static constexpr auto Sorted = [] {
    static_assert(std::tuple_size_v<decltype(EnumMembers(E{}))> > 0, "an enumeration lists at least one member");
    auto members = EnumMembers(E{});
    std::ranges::sort(members);
    return members;
  }();
};

}  // namespace sdk
