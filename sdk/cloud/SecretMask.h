#pragma once

#include <string>
#include <string_view>

#include "platform/json/JsonNode.h"

namespace sdk {

// Log lines show backend requests and answers; a login answer carries the
// session token. Every member or form field whose name holds "token",
// "password" or "secret" (any case: `Token`, `access_token`,
// `androidKeystorePassword`), at any depth, is shown as "***".
class SecretMask {
 public:
  static platform::JsonNode Mask(const platform::JsonNode& node);
  // Text that parses as JSON holding a secret member comes back as the
  // masked compact JSON; other text with the values of secret-named JSON
  // members ("token": "…") and form fields (token=…) masked where they
  // stand; text naming no secret as it is.
  static std::string MaskText(const std::string& text);
  // The same for text already parsed (`parsed`: null when it is not JSON).
  static std::string MaskText(const std::string& text, const platform::JsonNode& parsed);

  // Whether a member or field of this name is a secret.
  static bool IsSecretName(std::string_view name);

 private:
  static bool HasSecret(const platform::JsonNode& node);
  // The value of every secret JSON member and form field in text that is not JSON.
  static std::string MaskRaw(const std::string& text);
};

}  // namespace sdk
