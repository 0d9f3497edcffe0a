/*
 * Holds back work that needs a ready provider: callbacks registered early wait in initCallBacks
 * until the provider flushes them.
 */
#include "sdk/analytics/IAnalyticsProvider.h"

#include "engine/core/TypeRegistry.h"
#include "sdk/console/ShellLog.h"

namespace sdk {

void IAnalyticsProvider::Register() {
  engine::TypeRegistry::Instance().Register<IAnalyticsProvider, engine::Object>("Sdk.Analytics.IAnalyticsProvider");
}

void IAnalyticsProvider::WarningAboutNullConfig() {
  ShellLog::LogWarning(LogSource::Analytics, "No AnalyticsConfigTemplate attached to the " + Name() + " provider.");
}

void IAnalyticsProvider::RegisterInitializationCallBack(CallBack callback) {
  if (IsReady()) {
    if (callback) callback();
    return;
  }
  initCallBacks.push_back(std::move(callback));
}

void IAnalyticsProvider::FlushInitCallBacks() {
  // Iterates over a copy, since a callback may register another one and so grow initCallBacks
  // during the loop.
  for (const CallBack& callback : std::vector<CallBack>(initCallBacks)) {
    if (callback) callback();
  }
}

}  // namespace sdk
