#pragma once

namespace sdk {

// Registers the analytics classes with the type registry: the hub, its
// configurations and every provider, which the hub finds there. Safe to call
// more than once.
void RegisterAnalyticsTypes();

}  // namespace sdk
