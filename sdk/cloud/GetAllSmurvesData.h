#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/json/JsonRecord.h"
#include "sdk/cloud/Smurf.h"

namespace sdk {

// The answer of the list-all call: {"token": ..., "smurves": [...]}.
class GetAllSmurvesData : public platform::JsonRecord {
 public:
  std::string Token;
  std::vector<std::shared_ptr<Smurf>> Smurves;

  platform::JsonNode ToJSON() const override;

 protected:
  void Load(const platform::JsonNode& json, const std::string& id) override;
};

}  // namespace sdk
