/*
 * Reads time from a replaceable source, or the system's steady clock while none is set, and
 * registers a reset that empties it.
 */
#include "sdk/services/SteadyClock.h"

#include "engine/core/StaticState.h"

namespace sdk {
namespace {
const bool g_resetRegistered = engine::StaticState::AddResetForTests([] { SteadyClock::SetForTests(nullptr); });
}  // namespace

std::chrono::steady_clock::time_point SteadyClock::Now() {
  return _source ? _source() : std::chrono::steady_clock::now();
}

void SteadyClock::SetForTests(Source source) { _source = std::move(source); }

}  // namespace sdk
