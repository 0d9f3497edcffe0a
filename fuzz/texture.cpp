// Image bytes as Texture2D::LoadImage takes them, and the JSON texture form:
// an input whose first byte is 1 is the JSON form in the bytes after it, any
// other input is the image bytes themselves.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "FuzzSetup.h"
#include "engine/core/Texture2D.h"
#include "platform/json/JsonNode.h"
#include "sdk/data/JSONExtensions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0 && data[0] == 1) {
    try {
      (void)sdk::JSONExtensions::ConvertToTexture2D(platform::JsonNode::Parse(fuzz::Text(data + 1, size - 1)));
    } catch (const platform::JsonParseError&) {
    }
    return 0;
  }
  engine::Texture2D texture(1, 1);
  if (!texture.LoadImage(std::span(data, size))) return 0;
  // What loads writes back as a PNG of the same size.
  engine::Texture2D copy(1, 1);
  if (!copy.LoadImage(texture.EncodeToPNG()) || copy.pixels() != texture.pixels()) std::abort();
  return 0;
}
