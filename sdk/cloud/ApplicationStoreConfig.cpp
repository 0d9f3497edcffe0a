/*
 * Converts store settings from and to JSON; the key store password is read but never written out.
 */
#include "sdk/cloud/ApplicationStoreConfig.h"

namespace sdk {

void ApplicationStoreConfig::Load(const platform::JsonNode& json, const std::string&) {
  if (json.Has("iosBundleId")) iOSBundleId = json["iosBundleId"].AsString();
  if (json.Has("androidBundleId")) AndroidBundleId = json["androidBundleId"].AsString();
  // Assigned without a Has check, unlike the bundle ids, so values from an earlier load do not
  // linger.
  AndroidKeyStoreName = json["androidKeystoreName"].AsString();
  AndroidKeyStorePassword = json["androidKeystorePassword"].AsString();
}

platform::JsonNode ApplicationStoreConfig::ToJSON() const {
  platform::JsonNode json = platform::JsonNode::Object();
  json.Set("iosBundleId", iOSBundleId);
  json.Set("androidBundleId", AndroidBundleId);
  json.Set("androidKeystoreName", AndroidKeyStoreName);
  // Loading this output into a record that holds a password empties it.
  json.Set("androidKeystorePassword", "");
  return json;
}

}  // namespace sdk
