#pragma once

#include <stdexcept>
#include <string>

#include "platform/json/JsonNode.h"
#include "sdk/cloud/ERROR_STATUS.h"

namespace sdk {

// A backend failure: an ERROR_STATUS code and the backend's message (what()).
class VantorError : public std::runtime_error {
 public:
  VantorError(ERROR_STATUS code, const std::string& message) : std::runtime_error(message), Code(code) {}
  // One element of the envelope's "errors": {"code": integer, "message": string}.
  explicit VantorError(const platform::JsonNode& error)
      : VantorError(static_cast<ERROR_STATUS>(error["code"].AsInt()), error["message"].AsString()) {}

  ERROR_STATUS Code;
};

}  // namespace sdk
