#include "sdk/cloud/APIResponse.h"

#include <stdexcept>

#include "sdk/cloud/SecretMask.h"

namespace sdk {

APIResponse::APIResponse() { Init(SuccessResponse().ToJSON()); }

APIResponse APIResponse::FromJSON(const platform::JsonNode& node) {
  if (!node.IsObject()) throw std::invalid_argument("The answer is not a JSON object");
  // The Blank constructor is needed here: the default one calls SuccessResponse, which calls
  // FromJSON, and so would re-enter the initialisation of its own static.
  APIResponse response{Blank{}};
  response.Init(node);
  return response;
}

APIResponse APIResponse::FromJSON(platform::JsonNode&& node) {
  std::optional<platform::JsonNode> data;
  if (platform::JsonNode* found = node.IsObject() ? node.Find("data") : nullptr; found && found->IsObject()) {
    data = std::move(*found);
    *found = platform::JsonNode::Object();
  }
  APIResponse response = FromJSON(node);
  if (data) response.Data = std::move(data);
  return response;
}

const APIResponse& APIResponse::SuccessResponse() {
  static const APIResponse response = FromJSON(platform::JsonNode::Parse(R"({"status":1})"));
  return response;
}

const APIResponse& APIResponse::FailResponse() {
  static const APIResponse response = FromJSON(platform::JsonNode::Parse(R"({"status":0})"));
  return response;
}

void APIResponse::Load(const platform::JsonNode& json, const std::string&) {
  Status = static_cast<VANTOR_STATUS>(json["status"].AsInt());
  const platform::JsonNode& data = json["data"];
  // Data of another type, such as a list, counts as absent, and ToJSON then leaves the member out.
  Data = data.IsObject() ? std::optional(data) : std::nullopt;
  Errors.clear();
  for (const platform::JsonNode& error : json["errors"].elements()) Errors.emplace_back(error);
}

platform::JsonNode APIResponse::ToJSON() const {
  platform::JsonNode json = platform::JsonNode::Object();
  if (Data) json.Set("data", *Data);
  json.Set("status", static_cast<int32_t>(Status));
  platform::JsonNode errors = platform::JsonNode::Array();
  for (const VantorError& error : Errors) {
    platform::JsonNode element = platform::JsonNode::Object();
    element.Set("code", static_cast<int32_t>(error.Code));
    element.Set("message", error.what());
    errors.Add(std::move(element));
  }
  json.Set("errors", std::move(errors));
  return json;
}

std::string APIResponse::ToString() const {
  std::string text = "Status : " + VantorStatusName(Status);
  // Masking applies to this text only; ToJSON writes Data as it is.
  if (Data) text += "\nData : " + SecretMask::Mask(*Data).ToString();
  if (!Errors.empty()) {
    text += "\nErrors : [";
    for (const VantorError& error : Errors) {
      text += "\n\tCode : " + ErrorStatusName(error.Code).value_or(std::to_string(static_cast<int32_t>(error.Code)));
      text += "\n\tMessage : " + std::string(error.what());
    }
    text += "\n]";
  }
  return text;
}

}  // namespace sdk
