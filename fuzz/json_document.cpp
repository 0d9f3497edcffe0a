// JSON text as every reader takes it: the document model, its text form, the
// cached-record wrapper and the conversions into records.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSetup.h"
#include "platform/json/JsonNode.h"
#include "platform/json/JsonRecord.h"
#include "sdk/data/CachedData.h"
#include "sdk/data/JSONExtensions.h"

namespace {

struct Record : platform::JsonRecord {
  platform::JsonNode json;
  platform::JsonNode ToJSON() const override { return json; }

 protected:
  void Load(const platform::JsonNode& from, const std::string&) override { json = from; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Setup();
  platform::JsonNode node;
  try {
    node = platform::JsonNode::Parse(fuzz::Text(data, size));
  } catch (const platform::JsonParseError&) {
    return 0;
  }
  // What is printed parses again.
  (void)platform::JsonNode::Parse(node.ToString());

  sdk::CachedData record;
  try {
    record.Init(node);
    (void)record.ToString();
  } catch (const platform::JsonParseError&) {
    // A string payload that is not JSON.
  }
  platform::JsonNode list = node;
  (void)sdk::JSONExtensions::ConvertIntoList<Record>(list);
  (void)sdk::JSONExtensions::ConvertIntoDictionary<Record>(node);
  (void)sdk::JSONExtensions::ConvertIntoListedDictionary<Record>(node);
  platform::JsonNode merged = node;
  try {
    sdk::JSONExtensions::Merge(merged, node, false);
  } catch (const platform::JsonTypeError&) {
    // Nodes of different kinds do not merge.
  }
  return 0;
}
