#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "platform/json/Json.h"
#include "sdk/analytics/AnalyticsConfigTemplate.h"

namespace sdk {

// The analytics configuration asset: one configuration per configuration
// class of the SDK, sorted by provider name. The asset file lists the
// designer values of the classes it configures:
//   {"configurations": [{"type": "Sdk.Analytics.FacebookAnalyticsConfig",
//                        "useForGamePlay": true}, ...]}
// A class the file does not list keeps its constructor's defaults.
class AnalyticsProviderConfig : public engine::Asset {
 public:
  static inline const std::string filePath = "Analytics";
  static inline const std::string fileName = "AnalyticsConfig";

  std::vector<std::shared_ptr<AnalyticsConfigTemplate>> configurations;

  // Loads the asset on first use (an empty one when the file is missing or
  // unreadable, which is logged) and completes its list.
  static const std::shared_ptr<AnalyticsProviderConfig>& Instance();
  // Null forgets the loaded asset, so the next use loads it again.
  static void SetInstance(std::shared_ptr<AnalyticsProviderConfig> instance);

  // The asset described by `json`; a bad entry is a LoadError naming
  // `file` and the member. The list is not completed.
  static std::shared_ptr<AnalyticsProviderConfig> FromJson(const platform::Json& json, const std::string& file);

  // Completes the list: for every configuration class, the listed entry of
  // exactly that class, else a new one; sorted by name.
  void SetupConfiguration();
  std::vector<std::shared_ptr<AnalyticsConfigTemplate>> GetTypesOfAnalyticsConfig() const;

 private:
  static void InitInstance();

  static inline std::shared_ptr<AnalyticsProviderConfig> _instance;
};

}  // namespace sdk
