/*
 * Fills the type registry with the analytics classes by explicit calls, one per class. Other code
 * then finds them there: the configuration loader looks up each entry's "type", and the hub builds
 * its providers from the registered provider classes. This has to run before either of them is
 * used.
 */
#include "sdk/analytics/AnalyticsTypes.h"

#include "sdk/analytics/AdjustAnalyticsConfig.h"
#include "sdk/analytics/AdjustProvider.h"
#include "sdk/analytics/AnalyticsCenter.h"
#include "sdk/analytics/AnalyticsConfigTemplate.h"
#include "sdk/analytics/EditorAnalyticsProviderConfiguration.h"
#include "sdk/analytics/FacebookAnalytics.h"
#include "sdk/analytics/FacebookAnalyticsConfig.h"
#include "sdk/analytics/FirebaseAnalyticsConfig.h"
#include "sdk/analytics/GameAnalyticsConfig.h"
#include "sdk/analytics/GameAnalyticsProvider.h"
#include "sdk/analytics/GoogleQuantiflow.h"
#include "sdk/analytics/GoogleQuantiflowConfig.h"
#include "sdk/analytics/IdfaManager.h"
#include "sdk/analytics/PubSubSettings.h"
#include "sdk/analytics/TenjinAnalyticsConfig.h"
#include "sdk/analytics/WebGLAnalyticsConfig.h"

namespace sdk {

// A new configuration or provider class needs its own line here, after its base; a configuration
// class that is not registered makes a file entry naming it fail to load.
void RegisterAnalyticsTypes() {
  AnalyticsConfigTemplate::Register();  // before the classes that derive from it
  AdjustAnalyticsConfig::Register();
  EditorAnalyticsProviderConfiguration::Register();
  FacebookAnalyticsConfig::Register();
  FirebaseAnalyticsConfig::Register();
  GameAnalyticsConfig::Register();
  GoogleQuantiflowConfig::Register();
  TenjinAnalyticsConfig::Register();
  WebGLAnalyticsConfig::Register();
  AnalyticsCenter::Register();  // and the provider base
  AdjustProvider::Register();
  FacebookAnalytics::Register();
  GameAnalyticsProvider::Register();
  GoogleQuantiflow::Register();
  IdfaManager::Register();
  PubSubSettings::Register();
}

}  // namespace sdk
