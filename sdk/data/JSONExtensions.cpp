/*
 * Combines JSON trees and carries textures through JSON as Base64 text of a PNG. Fuse builds a new
 * flat object, while Merge edits its base in place and descends into nested containers. The
 * texture reader checks the members first, then decodes the text, then loads the image, and
 * returns nothing at the first step that fails.
 */
#include "sdk/data/JSONExtensions.h"

#include "platform/crypto/Base64.h"

namespace sdk {

namespace {

// The type is tested first, so AsLong is reached only for integer nodes.
bool IsTextureSide(const platform::JsonNode& node) {
  return node.type() == platform::JsonNode::Type::Integer && node.AsLong() >= 1 &&
         node.AsLong() <= engine::Texture2D::MaxSize;
}

}  // namespace

platform::JsonNode JSONExtensions::Fuse(const std::vector<JsonNode>& objects) {
  JsonNode fused = JsonNode::Object();
  for (const auto& object : objects) {
    for (const auto& [name, value] : object.members()) fused.Set(name, value);
  }
  return fused;
}

platform::JsonNode& JSONExtensions::Merge(JsonNode& base, const JsonNode& other, bool replace) {
  if (base.IsObject() && other.IsObject()) {
    for (const auto& [name, value] : other.members()) {
      JsonNode* existing = base.Find(name);
      if (existing && existing->IsObject() && value.IsObject()) {
        // Find returned a pointer into base, so the nested merge changes base directly. Both nodes
        // are objects here, so the recursion cannot reach the throw below.
        Merge(*existing, value, replace);
      } else if (existing && existing->IsArray() && value.IsArray() && !replace) {
        Merge(*existing, value, false);
      } else if (!existing || replace) {
        base.Set(name, value);
      }
    }
    return base;
  }
  // Merging [3] into [1, 2] gives [3, 2] when replacing and [1, 2, 3] when not.
  if (base.IsArray() && other.IsArray()) {
    for (size_t i = 0; i < other.Count(); ++i) {
      const JsonNode& value = other[i];
      if (i < base.Count() && base[i].IsObject() && value.IsObject()) {
        Merge(base.At(i), value, replace);
      } else if (replace && i < base.Count()) {
        base.At(i) = value;
      } else {
        base.Add(value);
      }
    }
    return base;
  }
  throw platform::JsonTypeError("JSON merge of nodes of different kinds");
}

platform::JsonNode JSONExtensions::ConvertToJSON(const engine::Texture2D& texture) {
  JsonNode json = JsonNode::Object();
  json.Set("width", texture.width());
  json.Set("height", texture.height());
  json.Set("texture", platform::Base64::Encode(texture.EncodeToPNG()));
  return json;
}

std::optional<engine::Texture2D> JSONExtensions::ConvertToTexture2D(const JsonNode& json) {
  const JsonNode& width = json["width"];
  const JsonNode& height = json["height"];
  const JsonNode& text = json["texture"];
  // The declared sides are only range-checked, before any decoding; they are not compared with the
  // size of the loaded image.
  if (!IsTextureSide(width) || !IsTextureSide(height) || !text.IsString()) return std::nullopt;
  const auto bytes = platform::Base64::Decode(text.AsString());
  if (!bytes) return std::nullopt;
  // The image brings its own size: a texture of the declared one is not made
  // first, as the declaration alone could ask for a gigabyte.
  engine::Texture2D texture(1, 1);
  if (!texture.LoadImage(*bytes)) return std::nullopt;
  return texture;
}

}  // namespace sdk
