// The backend's answer envelope: text parsed, decoded, printed for the log
// and written back.
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

#include "FuzzSetup.h"
#include "platform/json/JsonNode.h"
#include "sdk/cloud/APIResponse.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Setup();
  platform::JsonNode node;
  try {
    node = platform::JsonNode::Parse(fuzz::Text(data, size));
  } catch (const platform::JsonParseError&) {
    return 0;
  }
  try {
    sdk::APIResponse answer = sdk::APIResponse::FromJSON(node);
    (void)answer.ToString();
    // What is written back decodes to the same status and errors.
    sdk::APIResponse again = sdk::APIResponse::FromJSON(platform::JsonNode::Parse(answer.ToJSON().ToString()));
    if (again.Status != answer.Status || again.Errors.size() != answer.Errors.size()) std::abort();
  } catch (const std::invalid_argument&) {
  }
  return 0;
}
