#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/json/JsonNode.h"
#include "platform/json/JsonRecord.h"
#include "sdk/cloud/VANTOR_STATUS.h"
#include "sdk/cloud/VantorError.h"

namespace sdk {

// One decoded answer envelope of the backend:
//   {"status": 1 | 0, "data": {...}, "errors": [{"code": 601, "message": "..."}]}
class APIResponse : public platform::JsonRecord {
 public:
  // A copy of SuccessResponse.
  APIResponse();
  // Decodes an envelope; a node that is not an object is std::invalid_argument.
  static APIResponse FromJSON(const platform::JsonNode& node);
  // The same, taking the data out of `node` instead of copying it (a large answer's data is megabytes).
  static APIResponse FromJSON(platform::JsonNode&& node);

  static const APIResponse& SuccessResponse();  // {"status":1}
  static const APIResponse& FailResponse();     // {"status":0}

  VANTOR_STATUS Status = VANTOR_STATUS::ERROR;
  std::optional<platform::JsonNode> Data;  // an object when present
  std::vector<VantorError> Errors;

  bool IsSuccess() const { return Status == VANTOR_STATUS::SUCCESS; }
  // "data", "status", "errors", in that order.
  platform::JsonNode ToJSON() const override;
  // "Status : ...", "Data : ..." (members whose name holds token, password or secret as "***"),
  // "Errors : [" ... "]", one per line.
  std::string ToString() const;

 protected:
  struct Blank {};
  explicit APIResponse(Blank) {}
  void Load(const platform::JsonNode& json, const std::string& id) override;
};

}  // namespace sdk
