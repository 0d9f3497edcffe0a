#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/json/JsonNode.h"
#include "sdk/data/ENVIRONMENT.h"
#include "sdk/services/AssetSingleton.h"

namespace sdk {

// Which backend environment the client talks to and at which base URL. A
// settings asset; the studio's editor tools fill it in, the game only reads it.
class WorkspaceSettings : public AssetSingleton<WorkspaceSettings> {
 public:
  // The data cache keeps this key apart from the environments.
  static inline const std::string CACHE_KEY = "WORKSPACE_SETTINGS";

  ENVIRONMENT Environment = ENVIRONMENT::PRODUCTION;  // used when a caller names none
  std::string LocalIP;                                // development server of LOCAL
  int32_t RequestTimeout = 5000;                      // seconds, handed to the engine's requests
  std::vector<std::string> CustomSymbols;             // the editor's custom build symbols

  // The loaded settings.
  static std::shared_ptr<WorkspaceSettings> Get();
  // PRODUCTION in this game, whatever the settings hold.
  static ENVIRONMENT GetEnvironment();
  // "http://" + LocalIP + ":3000" for LOCAL, "https://" + ProductionHost() for
  // PRODUCTION; without an environment, the settings' one. Any other value
  // throws std::invalid_argument.
  static std::string GetUrl(std::optional<ENVIRONMENT> environment = std::nullopt);
  // The production API host, a build setting (FOOTBALL_API_HOST).
  static std::string ProductionHost();

  // Members that are absent or of another kind leave their field as it is; an
  // "environment" that names no value is ignored.
  void Init(const platform::JsonNode& json);
  platform::JsonNode ToJSON() const;
  // Loads `json` when given. The editor's build symbols and the asset file
  // belong to the editor tools: at run time nothing is written.
  void Save(const platform::JsonNode* json);

  void OnInit() override {}
  static void Register();
};

}  // namespace sdk
