#include "sdk/data/JSONExtensions.h"

namespace sdk {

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
        Merge(*existing, value, replace);
      } else if (existing && existing->IsArray() && value.IsArray() && !replace) {
        Merge(*existing, value, false);
      } else if (!existing || replace) {
        base.Set(name, value);
      }
    }
    return base;
  }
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

}  // namespace sdk
