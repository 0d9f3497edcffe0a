/*
 * Adds two login members to the general answer by reading them from its data once the base class
 * has loaded.
 */
#include "sdk/cloud/LoginResponse.h"

namespace sdk {

// Init is called in this constructor's body so that the virtual Load resolves to this class.
LoginResponse::LoginResponse(const APIResponse& source) : APIResponse(Blank{}) { Init(source.ToJSON()); }

const LoginResponse& LoginResponse::ValidResponse() {
  static const LoginResponse response(SuccessResponse());
  return response;
}

const LoginResponse& LoginResponse::InvalidResponse() {
  static const LoginResponse response(FailResponse());
  return response;
}

void LoginResponse::Load(const platform::JsonNode& json, const std::string& id) {
  APIResponse::Load(json, id);
  // Cleared first, so loading an answer without data leaves no old values.
  IsNewUser.reset();
  MergeFrom.reset();
  if (!Data) return;
  IsNewUser = (*Data)["new_user"].AsBool();
  if (Data->Has("mergeFrom")) MergeFrom = (*Data)["mergeFrom"].AsString();
}

}  // namespace sdk
