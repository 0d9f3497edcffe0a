#pragma once

#include <optional>
#include <string>

#include "sdk/cloud/APIResponse.h"

namespace sdk {

// An answer to a start or a login: the envelope plus two members of its
// data, both unset when the answer has no data.
class LoginResponse : public APIResponse {
 public:
  // Copied through the source's JSON.
  explicit LoginResponse(const APIResponse& source);

  static const LoginResponse& ValidResponse();    // from SuccessResponse
  static const LoginResponse& InvalidResponse();  // from FailResponse

  std::optional<bool> IsNewUser;         // data "new_user"
  std::optional<std::string> MergeFrom;  // data "mergeFrom"

 protected:
  void Load(const platform::JsonNode& json, const std::string& id) override;
};

}  // namespace sdk
