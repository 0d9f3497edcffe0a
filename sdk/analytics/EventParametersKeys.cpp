/*
 * Renames event parameters whose keys are reserved, using one shared scratch array of keys, which
 * is why the lock is held for the whole call.
 */
#include "sdk/analytics/EventParametersKeys.h"

#include <algorithm>
#include <stdexcept>

namespace sdk {

void EventParametersKeys::RenameForbiddenKeys(const std::string& /*eventName*/, AnalyticsParameters& parameters,
                                              const std::vector<std::string>& reservedKeys) {
  std::lock_guard guard(parameterKeysLock);
  if (parameters.size() > parameterKeys.size()) {
    throw std::invalid_argument("an event has " + std::to_string(parameters.size()) + " parameters, more than the " +
                                std::to_string(parameterKeys.size()) + " allowed");
  }
  const size_t count = parameters.size();
  // The keys are copied out first because the loop below removes and inserts entries, which would
  // upset a walk over the parameters themselves.
  std::transform(parameters.begin(), parameters.end(), parameterKeys.begin(),
                 [](const auto& entry) { return entry.first; });
  for (size_t i = 0; i < count; ++i) {
    const std::string& key = parameterKeys[i];
    if (std::find(reservedKeys.begin(), reservedKeys.end(), key) == reservedKeys.end()) continue;
    auto node = parameters.extract(key);
    // With "level" reserved, its value moves to "custom_level" and replaces one already there.
    parameters.insert_or_assign("custom_" + key, std::move(node.mapped()));
  }
  std::fill_n(parameterKeys.begin(), count, std::string());
}

}  // namespace sdk
