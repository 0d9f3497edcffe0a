#pragma once

#include <string>

#include "platform/json/JsonRecord.h"

namespace sdk {

// How an application is published in the stores.
class ApplicationStoreConfig : public platform::JsonRecord {
 public:
  std::string iOSBundleId;
  std::string AndroidBundleId;
  std::string AndroidKeyStoreName;
  // Held in memory only: ToJSON writes it as an empty string.
  std::string AndroidKeyStorePassword;

  platform::JsonNode ToJSON() const override;

 protected:
  // The bundle ids keep their value when their member is missing; the key
  // store name and password become empty.
  void Load(const platform::JsonNode& json, const std::string& id) override;
};

}  // namespace sdk
