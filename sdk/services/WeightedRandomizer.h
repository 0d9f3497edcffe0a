#pragma once

#include <stdexcept>
#include <vector>

#include "engine/core/Random.h"
#include "sdk/services/RandomSource.h"

namespace sdk {

// Draws items with probabilities proportional to their weights.
template <class T>
class WeightedRandomizer {
 public:
  struct Entry {
    double Weight = 0;
    T Item{};
  };

  WeightedRandomizer() = default;
  WeightedRandomizer(double weight, T item) { Add(weight, std::move(item)); }
  explicit WeightedRandomizer(Entry entry) { Add(std::move(entry)); }

  void Add(double weight, T item) { pool.push_back({weight, std::move(item)}); }
  void Add(Entry entry) { pool.push_back(std::move(entry)); }
  void AddRange(const std::vector<Entry>& entries) { pool.insert(pool.end(), entries.begin(), entries.end()); }

  void Normalize() {
    double sum = Sum();
    for (auto& entry : pool) entry.Weight /= sum;
  }
  float GetWeightsSum() const { return static_cast<float>(Sum()); }

  // Without rng: uniform in [0, sum] from the engine's random source (both
  // ends included); with rng: rng's [0, 1) times the sum.
  double RandomDice(RandomSource* rng = nullptr) const {
    if (!rng) return engine::Random::Range(0.0f, GetWeightsSum());
    return rng->NextDouble() * Sum();
  }

  // std::out_of_range on an empty pool. A dice equal to the sum (which the
  // inclusive engine range can give) or past it by rounding picks the last
  // entry that has weight; a pool without weight is std::logic_error.
  const T& RandomElement(RandomSource* rng = nullptr) const {
    if (pool.empty()) throw std::out_of_range("Cannot call next on a empty pool !");
    double dice = RandomDice(rng);
    for (const auto& entry : pool) {
      if (dice < entry.Weight) return entry.Item;
      dice -= entry.Weight;
    }
    for (auto it = pool.rbegin(); it != pool.rend(); ++it) {
      if (it->Weight > 0) return it->Item;
    }
    throw std::logic_error("This code is unreachable");
  }

  auto begin() const { return pool.begin(); }
  auto end() const { return pool.end(); }

 private:
  double Sum() const {
    double sum = 0;
    for (const auto& entry : pool) sum += entry.Weight;
    return sum;
  }

  std::vector<Entry> pool;
};

}  // namespace sdk
