/*
 * Reads the access token out of a JSON answer, leaving it absent when the member is missing or not
 * a string.
 */
#include "sdk/analytics/AccessTokenResponse.h"

#include <stdexcept>

#include "platform/json/Json.h"

namespace sdk {

AccessTokenResponse AccessTokenResponse::Parse(std::string_view body) {
  platform::Json json;
  try {
    json = platform::ParseJson(body);
  } catch (const platform::JsonParseError&) {
    // Null is not an object, so unparsable text ends in the same exception as an array or a
    // number.
    json = nullptr;
  }
  if (!json.is_object()) throw std::invalid_argument("the token answer is not a JSON object");
  AccessTokenResponse response;
  if (auto token = json.find("access_token"); token != json.end() && token->is_string()) {
    response.access_token = token->get<std::string>();
  }
  return response;
}

}  // namespace sdk
