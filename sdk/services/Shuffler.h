#pragma once

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "sdk/services/RandomSource.h"

namespace sdk {

// A shuffle bag: deals every item once per cycle, and (with two items or
// more) never deals the item that ended a cycle first in the next one.
// AddRange adds to the current cycle only.
template <class T>
class Shuffler {
 public:
  explicit Shuffler(std::shared_ptr<RandomSource> source = nullptr) { SetRandom(std::move(source)); }
  Shuffler(std::vector<T> items, std::shared_ptr<RandomSource> source = nullptr) : allItems(std::move(items)) {
    SetRandom(std::move(source));
  }

  int PoolCount() const { return static_cast<int>(pool.size()); }
  const std::vector<T>& GetAllPossibleValues() const { return allItems; }
  void Add(T element) { allItems.push_back(std::move(element)); }
  // Into the current cycle only.
  void AddRange(const std::vector<T>& values) { pool.insert(pool.end(), values.begin(), values.end()); }
  void SetRandom(std::shared_ptr<RandomSource> r) {
    if (r) random = std::move(r);
    else if (!random) random = std::make_shared<RandomSource>();
  }

  // The next item, starting a new cycle when this one is dealt out.
  T GetNext(RandomSource* rng = nullptr) {
    if (pool.empty()) Refill();
    return PopRandomElement(rng);
  }
  // std::out_of_range "List of elements is empty !" on an empty pool.
  T PopRandomElement(RandomSource* rng = nullptr) {
    if (pool.empty()) throw std::out_of_range("List of elements is empty !");
    RandomSource& source = rng ? *rng : *random;
    size_t index = static_cast<size_t>(source.Next(PoolCount()));
    T item = std::move(pool[index]);
    pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(index));
    if (_heldBack) {  // the previous cycle's last item may come again after the first deal
      pool.push_back(std::move(*_heldBack));
      _heldBack.reset();
    }
    if (pool.empty()) last = item;
    return item;
  }

  // Iterating deals one cycle: the rest of the current one, or a new one.
  class iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = const T*;
    using reference = const T&;
    iterator() = default;
    explicit iterator(Shuffler* bag) : _bag(bag) { ++*this; }
    const T& operator*() const { return *_current; }
    iterator& operator++() {
      if (_bag && !_bag->pool.empty()) _current = _bag->PopRandomElement();
      else _current.reset();
      return *this;
    }
    void operator++(int) { ++*this; }
    bool operator==(const iterator& other) const { return !_current && !other._current; }

   private:
    Shuffler* _bag = nullptr;
    std::optional<T> _current;
  };
  iterator begin() {
    if (pool.empty()) Refill();
    return iterator(this);
  }
  iterator end() { return iterator(); }

 private:
  // The item that ended the last cycle sits out the first deal of the new one.
  void Refill() {
    pool = allItems;
    if (pool.size() > 1 && last) {
      if (auto it = std::find(pool.begin(), pool.end(), *last); it != pool.end()) {
        _heldBack = std::move(*it);
        pool.erase(it);
      }
      last.reset();
    }
  }

  std::vector<T> allItems;
  std::vector<T> pool;
  std::optional<T> last;
  std::optional<T> _heldBack;
  std::shared_ptr<RandomSource> random;
};

}  // namespace sdk
