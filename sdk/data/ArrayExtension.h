#pragma once

#include <algorithm>
#include <optional>
#include <ranges>
#include <string>
#include <utility>

#include "engine/core/Debug.h"
#include "sdk/console/TextForm.h"
#include "sdk/services/RandomSource.h"

namespace sdk {

// A sequence with indexed access: std::array, a C array, a span, a vector.
template <class R>
concept IndexedSequence = std::ranges::random_access_range<R> && std::ranges::sized_range<R>;

// Helpers on fixed-size sequences. The random picks draw from `random`, or
// from a fresh generator when it is absent.
class ArrayExtension {
 public:
  // "[count]:\n" and the elements, each after "\t", separated by ",\n".
  template <IndexedSequence R>
  static std::string GetString(const R& array) {
    std::string text = "[" + std::to_string(std::ranges::size(array)) + "]:\n";
    bool first = true;
    for (const auto& element : array) {
      text += (first ? "\t" : ",\n\t") + ToText(element);
      first = false;
    }
    return text;
  }
  template <IndexedSequence R>
  static void Print(const R& array) {
    engine::Debug::Log(GetString(array));
  }

  // Absent for an empty array.
  template <IndexedSequence R>
  static std::optional<std::ranges::range_value_t<R>> First(const R& array) {
    if (std::ranges::empty(array)) return std::nullopt;
    return *std::ranges::begin(array);
  }
  template <IndexedSequence R>
  static std::optional<std::ranges::range_value_t<R>> Last(const R& array) {
    if (std::ranges::empty(array)) return std::nullopt;
    return *std::ranges::prev(std::ranges::end(array));
  }
  template <IndexedSequence R>
  static std::optional<std::ranges::range_value_t<R>> Random(const R& array, RandomSource* random = nullptr) {
    if (std::ranges::empty(array)) return std::nullopt;
    return std::ranges::begin(array)[RandomIndex(std::ranges::size(array), random)];
  }

  // The first index holding `element`, else -1.
  template <IndexedSequence R>
  static int IndexOf(const R& array, const std::ranges::range_value_t<R>& element) {
    auto it = std::ranges::find(array, element);
    return it == std::ranges::end(array) ? -1 : static_cast<int>(it - std::ranges::begin(array));
  }

  // In place: for k from the count down to 2, swaps element k - 1 with a
  // uniformly picked element j in 0 … k - 1.
  template <IndexedSequence R>
  static void Shuffle(R&& array, RandomSource* random = nullptr) {
    std::optional<RandomSource> fresh;
    RandomSource& source = random ? *random : fresh.emplace();
    auto begin = std::ranges::begin(array);
    for (auto k = std::ranges::ssize(array); k > 1; --k) {
      auto j = source.Next(static_cast<int>(k));
      std::ranges::iter_swap(begin + j, begin + (k - 1));
    }
  }
  // A shuffled copy.
  template <IndexedSequence R>
  static R Shuffled(R copy, RandomSource* random = nullptr) {
    Shuffle(copy, random);
    return copy;
  }

  // A uniform index in 0 … count - 1, for count > 0.
  static size_t RandomIndex(size_t count, RandomSource* random) {
    std::optional<RandomSource> fresh;
    return static_cast<size_t>((random ? *random : fresh.emplace()).Next(static_cast<int>(count)));
  }
};

}  // namespace sdk
