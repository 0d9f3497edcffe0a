/*
 * Holds the workspace's backend settings and derives the base address from them. Get registers the
 * type, then returns the shared instance, which GetUrl reads. Init merges JSON into the fields and
 * ToJSON writes them back. A new setting that is to be stored both ways needs its line in Init,
 * ToJSON and Register.
 */
#include "sdk/cloud/WorkspaceSettings.h"

#include <stdexcept>

#include "engine/core/TypeRegistry.h"

namespace sdk {

std::shared_ptr<WorkspaceSettings> WorkspaceSettings::Get() {
  Register();
  std::shared_ptr<WorkspaceSettings> settings = Instance();
  // With null, Save changes no field.
  settings->Save(nullptr);
  return settings;
}

ENVIRONMENT WorkspaceSettings::GetEnvironment() { return ENVIRONMENT::PRODUCTION; }

std::string WorkspaceSettings::GetUrl(std::optional<ENVIRONMENT> environment) {
  std::shared_ptr<WorkspaceSettings> settings = Get();
  // An environment passed by the caller wins over the stored one.
  switch (environment.value_or(settings->Environment)) {
    case ENVIRONMENT::LOCAL:
      return "http://" + settings->LocalIP + ":3000";
    case ENVIRONMENT::PRODUCTION:
      return "https://" + ProductionHost();
  }
  // Reached when the value is neither of the two cases, such as a number cast to the enum.
  throw std::invalid_argument("You have to specify your environment in the Vantor Admin Editor Settings Window.");
}

void WorkspaceSettings::Init(const platform::JsonNode& json) {
  if (!json.IsObject()) return;
  const std::string environment = json["environment"].AsString();
  for (ENVIRONMENT value : {ENVIRONMENT::PRODUCTION, ENVIRONMENT::LOCAL}) {
    // An unknown or missing name matches neither value, so the current environment stays.
    if (environment == EnvironmentName(value)) Environment = value;
  }
  if (json["localIP"].IsString()) LocalIP = json["localIP"].AsString();
  if (json["requestTimeout"].IsNumber()) RequestTimeout = json["requestTimeout"].AsInt(RequestTimeout);
  if (json["customSymbols"].IsArray()) {
    // A given list replaces the old one: an empty array clears it, a missing member leaves it
    // alone.
    CustomSymbols.clear();
    for (const platform::JsonNode& symbol : json["customSymbols"].elements()) CustomSymbols.push_back(symbol.AsString());
  }
}

platform::JsonNode WorkspaceSettings::ToJSON() const {
  platform::JsonNode json = platform::JsonNode::Object();
  json.Set("environment", EnvironmentName(Environment));
  json.Set("requestTimeout", RequestTimeout);
  platform::JsonNode symbols = platform::JsonNode::Array();
  for (const std::string& symbol : CustomSymbols) symbols.Add(symbol);
  json.Set("customSymbols", symbols);
  // An empty address is left out, so Init on this JSON keeps the LocalIP it already has.
  if (!LocalIP.empty()) json.Set("localIP", LocalIP);
  return json;
}

void WorkspaceSettings::Save(const platform::JsonNode* json) {
  if (json) Init(*json);
}

void WorkspaceSettings::Register() {
  engine::TypeRegistry::Instance()
      .Register<WorkspaceSettings, engine::Asset>("Sdk.Cloud.WorkspaceSettings")
      .Field("Environment", &WorkspaceSettings::Environment)
      .Field("LocalIP", &WorkspaceSettings::LocalIP)
      .Field("RequestTimeout", &WorkspaceSettings::RequestTimeout)
      .Field("CustomSymbols", &WorkspaceSettings::CustomSymbols);
}

}  // namespace sdk
