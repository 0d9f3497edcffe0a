#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sdk {

// The token answer as the publisher reads it; other members are ignored.
struct AccessTokenResponse {
  std::optional<std::string> access_token;  // absent when the answer has none

  // std::invalid_argument "the token answer is not a JSON object" for other
  // text; the text itself (it may hold a token) is never quoted.
  static AccessTokenResponse Parse(std::string_view body);
};

}  // namespace sdk
