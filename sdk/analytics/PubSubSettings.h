#pragma once

#include <memory>
#include <string>

#include "engine/core/Asset.h"
#include "sdk/analytics/OutboxSettings.h"

namespace sdk {

// Where and as whom the analytics publisher publishes: the settings asset
// "PubSub/PubSubSettings", or the file the environment variable
// FOOTBALL_PUBSUB_SETTINGS names (same members), so that a test or a studio
// developer can point the game elsewhere without editing resources. A
// member left out keeps its production default. The password is a secret:
// it is never logged, shown or stored.
class PubSubSettings : public engine::Asset {
 public:
  static inline const std::string ASSET = "PubSub/PubSubSettings";
  static inline const std::string ENVIRONMENT_VARIABLE = "FOOTBALL_PUBSUB_SETTINGS";

  std::string keyFilePassword;  // the deployment supplies it with the key file
  std::string serviceAccount = "quantiflow@vantor-api.iam.gserviceaccount.com";
  std::string pubSubEndpoint = "https://pubsub.googleapis.com";
  std::string tokenEndpoint = "https://www.googleapis.com/oauth2/v4/token";
  std::string scope = "https://www.googleapis.com/auth/pubsub";
  std::string caBundle;  // PEM file of the CAs to trust; empty: the system's
  OutboxSettings outbox;  // absent: off

  // The file of FOOTBALL_PUBSUB_SETTINGS when set, else the asset, else the
  // defaults. A file that cannot be read or is not valid throws LoadError.
  static std::shared_ptr<PubSubSettings> Load();

  static void Register();
};

}  // namespace sdk
