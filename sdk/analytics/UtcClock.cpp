/*
 * Supplies the current time from a replaceable source, or from the system clock when none is set;
 * NowSeconds goes through Now, so a replaced source affects both.
 */
#include "sdk/analytics/UtcClock.h"

#include "engine/core/StaticState.h"

namespace sdk {
namespace {
const bool g_resetRegistered = engine::StaticState::AddResetForTests([] { UtcClock::SetForTests(nullptr); });
}  // namespace

std::chrono::system_clock::time_point UtcClock::Now() { return _source ? _source() : std::chrono::system_clock::now(); }

int64_t UtcClock::NowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(Now().time_since_epoch()).count();
}

void UtcClock::SetForTests(Source source) { _source = std::move(source); }

}  // namespace sdk
