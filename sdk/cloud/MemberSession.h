#pragma once

#include <optional>
#include <string>

#include "platform/json/JsonNode.h"
#include "platform/json/JsonRecord.h"
#include "sdk/data/ENVIRONMENT.h"

namespace sdk {

// A member's session with the backend, one per environment. It is open
// exactly when it holds a token. Never stored: every run starts closed.
// The token and the device id go only into administrator calls' form bodies.
class MemberSession : public platform::JsonRecord {
 public:
  // A closed session, loaded from an empty record.
  explicit MemberSession(ENVIRONMENT environment = ENVIRONMENT::PRODUCTION);

  std::optional<std::string> Token;  // "token"
  std::string DeviceId;              // "deviceId"; else "ADMIN_" + the device's unique identifier
  ENVIRONMENT Environment;

  bool IsOpen() const { return Token.has_value(); }
  void Open(const platform::JsonNode& json) { Init(json); }
  void Close() { Token.reset(); }
  void Save() {}
  // "token" and "deviceId", each when present.
  platform::JsonNode ToJSON() const override;

 protected:
  void Load(const platform::JsonNode& json, const std::string& id) override;
};

}  // namespace sdk
