#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Where frame time went, by phase ("OnUpdate", "Routines", ...) and by module
// (its class name), summed over the frames since the last Reset. Filled only
// while Engine::SetProfiling(true).
class FrameProfile {
 public:
  struct Entry {
    std::string name;
    int64_t nanoseconds = 0;
  };

  void Add(const std::string& name, int64_t nanoseconds);
  void Reset() { _entries.clear(); }
  const std::vector<Entry>& entries() const { return _entries; }
  int64_t total() const;

 private:
  std::vector<Entry> _entries;  // first-seen order
};

}  // namespace engine
