/*
 * Sums time per name in a list searched linearly; unseen names are appended, so entries keep the
 * order of their first arrival.
 */
#include "engine/core/FrameProfile.h"

namespace engine {

void FrameProfile::Add(const std::string& name, int64_t nanoseconds) {
  for (auto& entry : _entries) {
    if (entry.name == name) {
      entry.nanoseconds += nanoseconds;
      return;
    }
  }
  _entries.push_back({name, nanoseconds});
}

int64_t FrameProfile::total() const {
  int64_t sum = 0;
  for (const auto& entry : _entries) sum += entry.nanoseconds;
  return sum;
}

}  // namespace engine
