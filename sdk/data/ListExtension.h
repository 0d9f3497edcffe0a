#pragma once

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "sdk/data/ArrayExtension.h"
#include "sdk/services/RandomSource.h"

namespace sdk {

// Helpers on lists. The element picks throw std::out_of_range for an empty
// list, and LoopElement and PingPongElement for a negative index. The random
// ones draw from `random`, or from a fresh generator when it is absent.
class ListExtension {
 public:
  // The element at `index` clamped to 0 … count - 1.
  template <class T>
  static const T& ClampElement(const std::vector<T>& list, int index) {
    RequireElements(list.size(), "ClampElement");
    return list[static_cast<size_t>(std::clamp(index, 0, Count(list) - 1))];
  }
  // The element at `index` modulo the count.
  template <class T>
  static const T& LoopElement(const std::vector<T>& list, int index) {
    RequireElements(list.size(), "LoopElement");
    RequireIndex(index, "LoopElement");
    return list[static_cast<size_t>(index % Count(list))];
  }
  // Forth and back: 0, 1, 2, 2, 1, 0, 0, 1, … for three elements.
  template <class T>
  static const T& PingPongElement(const std::vector<T>& list, int index) {
    RequireElements(list.size(), "PingPongElement");
    RequireIndex(index, "PingPongElement");
    int count = Count(list), i = index % count;
    return list[static_cast<size_t>((index / count) % 2 ? count - 1 - i : i)];
  }
  template <class T>
  static const T& RandomElement(const std::vector<T>& list, RandomSource* random = nullptr) {
    RequireElements(list.size(), "RandomElement");
    return list[ArrayExtension::RandomIndex(list.size(), random)];
  }

  // A new list of the first n elements, or of all of them when n >= count;
  // std::out_of_range for a negative n.
  template <class T>
  static std::vector<T> GetFirstXItem(const std::vector<T>& list, int n) {
    RequireIndex(n, "GetFirstXItem");
    return {list.begin(), list.begin() + std::min<std::ptrdiff_t>(n, std::ssize(list))};
  }
  template <class T>
  static bool IsInRange(const std::vector<T>& list, int index) {
    return index >= 0 && index < Count(list);
  }

  template <class T>
  static void Shuffle(std::vector<T>& list, RandomSource* random = nullptr) {
    ArrayExtension::Shuffle(list, random);
  }
  template <class T>
  static std::vector<T> Shuffled(std::vector<T> list, RandomSource* random = nullptr) {
    return ArrayExtension::Shuffled(std::move(list), random);
  }

  // ArrayExtension::GetString of the list; absent for an absent list.
  template <class T>
  static std::optional<std::string> GetString(const std::vector<T>* list) {
    if (!list) return std::nullopt;
    return ArrayExtension::GetString(*list);
  }
  template <class T>
  static void Print(const std::vector<T>& list) {
    ArrayExtension::Print(list);
  }

 private:
  template <class T>
  static int Count(const std::vector<T>& list) {
    return static_cast<int>(list.size());
  }
  static void RequireElements(size_t count, const char* operation) {
    if (count == 0) throw std::out_of_range(std::string("ListExtension.") + operation + ": the list is empty");
  }
  static void RequireIndex(int index, const char* operation) {
    if (index < 0) {
      throw std::out_of_range(std::string("ListExtension.") + operation + ": negative index " + std::to_string(index));
    }
  }
};

}  // namespace sdk
