/*
 * Keeps a locked list of reset functions and runs them in the order they were registered.
 */
#include "engine/core/StaticState.h"

#include <mutex>
#include <vector>

namespace engine {
namespace {

struct Resets {
  std::mutex lock;  // guards list
  std::vector<std::function<void()>> list;
};

// Built on first use, so registrations made while other source files initialise their globals find
// it ready, whatever the order.
Resets& AllResets() {
  static Resets resets;
  return resets;
}

}  // namespace

bool StaticState::AddResetForTests(std::function<void()> reset) {
  Resets& all = AllResets();
  std::lock_guard guard(all.lock);
  all.list.push_back(std::move(reset));
  return true;
}

void StaticState::ResetForTests() {
  std::vector<std::function<void()>> resets;
  {
    Resets& all = AllResets();
    std::lock_guard guard(all.lock);
    resets = all.list;  // a reset may register another holder
  }
  for (auto& reset : resets) reset();
}

}  // namespace engine
