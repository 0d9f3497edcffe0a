#pragma once

#include <string>

#include "sdk/analytics/AnalyticsConfigTemplate.h"
#include "sdk/analytics/ProvidersNaming.h"

namespace sdk {

// The development provider of editor runs; no provider of the app answers to it.
class EditorAnalyticsProviderConfiguration : public AnalyticsConfigTemplate {
 public:
  EditorAnalyticsProviderConfiguration() { name = ProvidersNaming::EDITOR; }

  void SetUA(bool value) { useForUA = value; }
  void SetGamePlay(bool value) { useForGamePlay = value; }

  static void Register();
};

}  // namespace sdk
