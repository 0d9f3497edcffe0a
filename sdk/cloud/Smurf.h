#pragma once

#include <optional>
#include <string>

#include "platform/json/JsonRecord.h"

namespace sdk {

// One publisher account: an identity under which the studio's applications
// are published on the stores. Held in memory only; its password is never
// stored by this system.
class Smurf : public platform::JsonRecord {
 public:
  enum class STATUS { DRAFT = 1, PENDING = 2, READY = 3, KILLED = 4 };
  enum class PLATFORM { NONE = 0, IOS = 1, ANDROID = 2, BOTH = 3 };

  std::optional<std::string> Id;  // "smurf_id"
  std::optional<std::string> OrgSlug;
  std::optional<std::string> Slug;
  std::optional<std::string> Name;
  std::optional<std::string> IdCardUrl;
  STATUS Status = STATUS::DRAFT;
  PLATFORM Platform = PLATFORM::NONE;
  std::optional<std::string> Address;
  std::optional<std::string> Mail;
  std::optional<std::string> Password;
  std::optional<std::string> WebsiteUrl;
  std::optional<std::string> ContactUrl;
  std::optional<std::string> PrivacyUrl;
  std::optional<std::string> GitBranch;
  std::optional<std::string> PhoneNumber;
  std::optional<std::string> SplashScreenUrl;
  std::optional<std::string> AppleDeveloperId;
  std::optional<std::string> AppStoreConnectId;
  bool ForceDisplay = false;

  static std::string StatusName(STATUS status);
  static std::string PlatformName(PLATFORM platform);  // "IOS"; the request parameter is its lower case

  // The members in table order, "status" and "platform" by name.
  platform::JsonNode ToJSON() const override;

 protected:
  // "status" and "platform" are numbers; missing or empty give DRAFT and NONE.
  void Load(const platform::JsonNode& json, const std::string& id) override;
};

}  // namespace sdk
