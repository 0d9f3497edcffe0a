#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <new>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

// The members of a JSON object (of a Json, and of a JsonNode): kept in the
// order written, like the library's ordered map, but found through a hash
// index once there are more than a few, so that reading or building an
// object of n members is not quadratic in n. The index holds positions, not keys: the members' strings
// move when the vector grows.
//
// As with the library's map, a key added again keeps its first place.
template <class Key, class T, class IgnoredLess = std::less<Key>,
          class Allocator = std::allocator<std::pair<const Key, T>>>
class JsonObjectMap : public std::vector<std::pair<const Key, T>, Allocator> {
 public:
  using key_type = Key;
  using mapped_type = T;
  using Container = std::vector<std::pair<const Key, T>, Allocator>;
  using iterator = typename Container::iterator;
  using const_iterator = typename Container::const_iterator;
  using size_type = typename Container::size_type;
  using value_type = typename Container::value_type;
  using key_compare = std::equal_to<>;

  JsonObjectMap() = default;
  explicit JsonObjectMap(const Allocator& alloc) : Container(alloc) {}
  template <class It>
  JsonObjectMap(It first, It last, const Allocator& alloc = Allocator()) : Container(first, last, alloc) {
    Reindex();
  }
  JsonObjectMap(std::initializer_list<value_type> init, const Allocator& alloc = Allocator())
      : Container(init, alloc) {
    Reindex();
  }

  template <class K>
    requires std::is_convertible_v<const K&, std::string_view>
  std::pair<iterator, bool> emplace(K&& key, T&& value) {
    if (auto found = find(key); found != this->end()) return {found, false};
    Container::emplace_back(std::forward<K>(key), std::forward<T>(value));
    Indexed(this->size() - 1);
    return {std::prev(this->end()), true};
  }

  using Container::operator[];  // by position
  template <class K>
    requires std::is_convertible_v<const K&, std::string_view>
  T& operator[](K&& key) {
    return emplace(std::forward<K>(key), T{}).first->second;
  }
  template <class K>
    requires std::is_convertible_v<const K&, std::string_view>
  const T& operator[](const K& key) const {
    return at(key);
  }

  template <class K>
    requires std::is_convertible_v<const K&, std::string_view>
  T& at(const K& key) {
    auto found = find(key);
    if (found == this->end()) throw std::out_of_range("key not found");
    return found->second;
  }
  template <class K>
    requires std::is_convertible_v<const K&, std::string_view>
  const T& at(const K& key) const {
    auto found = find(key);
    if (found == this->end()) throw std::out_of_range("key not found");
    return found->second;
  }

  template <class K>
    requires std::is_convertible_v<const K&, std::string_view>
  size_type erase(const K& key) {
    auto found = find(key);
    if (found == this->end()) return 0;
    erase(found);
    return 1;
  }
  iterator erase(iterator pos) { return erase(pos, std::next(pos)); }
  iterator erase(iterator first, iterator last) {
    if (first == last) return first;
    const auto removed = std::distance(first, last);
    const auto offset = std::distance(Container::begin(), first);
    // The keys are const: later members are rebuilt in place, not assigned.
    for (auto it = first; std::next(it, removed) != Container::end(); ++it) {
      it->~value_type();
      new (&*it) value_type{std::move(*std::next(it, removed))};
    }
    Container::resize(this->size() - static_cast<size_type>(removed));
    Reindex();
    return Container::begin() + offset;
  }

  void clear() noexcept {
    Container::clear();
    _slots.clear();
  }

  template <class K>
    requires std::is_convertible_v<const K&, std::string_view>
  size_type count(const K& key) const {
    return Position(key) == kNone ? 0 : 1;
  }

  template <class K>
    requires std::is_convertible_v<const K&, std::string_view>
  iterator find(const K& key) {
    size_t position = Position(key);
    return position == kNone ? this->end() : this->begin() + static_cast<std::ptrdiff_t>(position);
  }
  template <class K>
    requires std::is_convertible_v<const K&, std::string_view>
  const_iterator find(const K& key) const {
    size_t position = Position(key);
    return position == kNone ? this->end() : this->begin() + static_cast<std::ptrdiff_t>(position);
  }

  std::pair<iterator, bool> insert(value_type&& value) { return emplace(value.first, std::move(value.second)); }
  std::pair<iterator, bool> insert(const value_type& value) {
    if (auto found = find(value.first); found != this->end()) return {found, false};
    Container::push_back(value);
    Indexed(this->size() - 1);
    return {std::prev(this->end()), true};
  }
  template <class InputIt>
    requires std::is_convertible_v<typename std::iterator_traits<InputIt>::iterator_category, std::input_iterator_tag>
  void insert(InputIt first, InputIt last) {
    for (auto it = first; it != last; ++it) insert(*it);
  }

 private:
  static constexpr size_t kNone = SIZE_MAX;
  // Up to this many members a scan is cheaper than an index, and copying
  // the many small objects of a document stays cheap.
  static constexpr size_t kScanned = 8;

  static size_t Hash(std::string_view key) { return std::hash<std::string_view>{}(key); }
  std::string_view KeyAt(size_t position) const { return Container::operator[](position).first; }

  size_t Position(std::string_view key) const {
    if (_slots.empty()) {
      for (size_t i = 0; i < this->size(); ++i) {
        if (KeyAt(i) == key) return i;
      }
      return kNone;
    }
    const size_t mask = _slots.size() - 1;
    for (size_t slot = Hash(key) & mask;; slot = (slot + 1) & mask) {
      uint32_t entry = _slots[slot];
      if (entry == 0) return kNone;
      if (KeyAt(entry - 1) == key) return entry - 1;
    }
  }

  // Records the member at `position`, the last one, in the index.
  void Indexed(size_t position) {
    if (this->size() <= kScanned) return;
    if (this->size() * 2 > _slots.size()) {
      Reindex();
      return;
    }
    Place(position);
  }

  void Place(size_t position) {
    const size_t mask = _slots.size() - 1;
    size_t slot = Hash(KeyAt(position)) & mask;
    while (_slots[slot] != 0) slot = (slot + 1) & mask;
    _slots[slot] = static_cast<uint32_t>(position + 1);
  }

  // In member order, so that of two equal keys the first is found.
  void Reindex() {
    _slots.clear();
    if (this->size() <= kScanned) return;
    size_t capacity = 16;
    while (capacity < this->size() * 4) capacity *= 2;
    _slots.assign(capacity, 0);
    for (size_t i = 0; i < this->size(); ++i) Place(i);
  }

  std::vector<uint32_t> _slots;  // member position + 1, 0 for a free slot; empty while scanned
};

}  // namespace platform
