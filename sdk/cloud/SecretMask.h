#pragma once

#include <string>

#include "platform/json/JsonNode.h"

namespace sdk {

// Log lines show backend answers; a login answer carries the session token.
// These give the same JSON with every member named "token" or "password",
// at any depth, shown as "***".
class SecretMask {
 public:
  static platform::JsonNode Mask(const platform::JsonNode& node);
  // Text that parses as JSON holding a secret member comes back as the
  // masked compact JSON; any other text as it is.
  static std::string MaskText(const std::string& text);

 private:
  static bool HasSecret(const platform::JsonNode& node);
};

}  // namespace sdk
