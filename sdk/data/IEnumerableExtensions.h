#pragma once

#include <optional>
#include <ranges>
#include <vector>

#include "sdk/data/ArrayExtension.h"
#include "sdk/services/RandomSource.h"

namespace sdk {

// Helpers on sequences and lists. The filters walk from the last element to
// the first. A null list pointer stands for an absent list.
class IEnumerableExtensions {
 public:
  // A new list: every element of `sequence`, then `element`.
  template <std::ranges::input_range R>
  static std::vector<std::ranges::range_value_t<R>> Add(const R& sequence, std::ranges::range_value_t<R> element) {
    std::vector<std::ranges::range_value_t<R>> result(std::ranges::begin(sequence), std::ranges::end(sequence));
    result.push_back(std::move(element));
    return result;
  }

  // Removes every element for which `filter` is true.
  template <class T, class Filter>
  static std::vector<T>& RemoveFilter(std::vector<T>& list, Filter filter) {
    for (size_t i = list.size(); i-- > 0;) {
      if (filter(list[i])) list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return list;
  }
  // Each element for which `filter` is true is removed and `element` appended.
  template <class T, class Filter>
  static std::vector<T>& ReplaceFilter(std::vector<T>& list, const T& element, Filter filter) {
    for (size_t i = list.size(); i-- > 0;) {
      if (filter(list[i])) {
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        list.push_back(element);
      }
    }
    return list;
  }

  // A uniform index; 0 for an absent or empty list.
  template <class T>
  static int GetRandomIndex(const std::vector<T>* list, RandomSource* random = nullptr) {
    if (!list || list->empty()) return 0;
    return static_cast<int>(ArrayExtension::RandomIndex(list->size(), random));
  }
  // Absent for an absent or empty list.
  template <class T>
  static std::optional<T> GetRandomElement(const std::vector<T>* list, RandomSource* random = nullptr) {
    if (!list || list->empty()) return std::nullopt;
    return (*list)[static_cast<size_t>(GetRandomIndex(list, random))];
  }
};

}  // namespace sdk
