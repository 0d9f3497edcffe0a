#pragma once

#include <concepts>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Texture2D.h"
#include "platform/json/JsonNode.h"
#include "platform/json/JsonRecord.h"

namespace sdk {

// A JSON-backed record type that can be made empty.
template <class T>
concept JsonRecordType = std::derived_from<T, platform::JsonRecord> && std::default_initializable<T>;

// Conversions between JSON and lists or maps of JSON-backed records, in two
// flavours: Convert builds new records from plain JSON (read back from the
// store or the network); Set picks out the live records a container already
// holds (written in this run). A null node stands for an absent container.
class JSONExtensions {
 public:
  using JsonNode = platform::JsonNode;

  // A new T, loaded with Init(json, id) unless json is null.
  template <JsonRecordType T>
  static std::shared_ptr<T> ConvertInto(const JsonNode& json, const std::string& id) {
    auto item = std::make_shared<T>();
    if (!json.IsNull()) item->Init(json, id);
    return item;
  }

  // A new T per element (from the element's object, no id); each replaces
  // its element in `array`, so a later SetIntoList finds the same objects.
  // Absent for a node that is not an array.
  template <JsonRecordType T>
  static std::optional<std::vector<std::shared_ptr<T>>> ConvertIntoList(JsonNode& array) {
    if (!array.IsArray()) return std::nullopt;
    std::vector<std::shared_ptr<T>> items;
    for (size_t i = 0; i < array.Count(); ++i) {
      auto item = ConvertInto<T>(ObjectOrNull(array[i]), {});
      array.At(i) = JsonNode(item);
      items.push_back(item);
    }
    return items;
  }

  template <JsonRecordType T>
  static std::vector<std::shared_ptr<T>> SetIntoList(const JsonNode& array) {
    std::vector<std::shared_ptr<T>> items;
    for (const auto& element : array.elements()) {
      if (auto item = element.AsRecord<T>()) items.push_back(item);
    }
    return items;
  }

  // ToJSONSecure of each present item; [] for an absent list.
  template <JsonRecordType T>
  static JsonNode ConvertIntoJSONArray(const std::vector<std::shared_ptr<T>>* items) {
    JsonNode array = JsonNode::Array();
    if (!items) return array;
    for (const auto& item : *items) {
      if (item) array.Add(ToJSONSecure(item));
    }
    return array;
  }

  // The item objects themselves; null for an absent list.
  template <JsonRecordType T>
  static JsonNode SetIntoJSONArray(const std::vector<std::shared_ptr<T>>* items) {
    if (!items) return {};
    JsonNode array = JsonNode::Array();
    for (const auto& item : *items) array.Add(JsonNode(item));
    return array;
  }

  // An empty object for an absent item.
  template <JsonRecordType T>
  static JsonNode ToJSONSecure(const std::shared_ptr<T>& item) {
    return item ? item->ToJSON() : JsonNode::Object();
  }

  // One entry per member: a new T from the member's object, id = member name.
  template <JsonRecordType T>
  static std::map<std::string, std::shared_ptr<T>> ConvertIntoDictionary(const JsonNode& object) {
    std::map<std::string, std::shared_ptr<T>> items;
    for (const auto& [name, value] : object.members()) items[name] = ConvertInto<T>(ObjectOrNull(value), name);
    return items;
  }

  template <JsonRecordType T>
  static std::map<std::string, std::shared_ptr<T>> SetIntoDictionary(const JsonNode& object) {
    std::map<std::string, std::shared_ptr<T>> items;
    for (const auto& [name, value] : object.members()) {
      if (auto item = value.template AsRecord<T>()) items[name] = item;
    }
    return items;
  }

  // Members holding arrays, a new T per element (no id); other members and
  // empty lists are left out.
  template <JsonRecordType T>
  static std::map<std::string, std::vector<std::shared_ptr<T>>> ConvertIntoListedDictionary(const JsonNode& object) {
    std::map<std::string, std::vector<std::shared_ptr<T>>> lists;
    for (const auto& [name, value] : object.members()) {
      if (!value.IsArray()) continue;
      std::vector<std::shared_ptr<T>> items;
      for (const auto& element : value.elements()) items.push_back(ConvertInto<T>(ObjectOrNull(element), {}));
      if (!items.empty()) lists[name] = std::move(items);
    }
    return lists;
  }

  template <JsonRecordType T>
  static std::map<std::string, std::vector<std::shared_ptr<T>>> SetIntoListedDictionary(const JsonNode& object) {
    std::map<std::string, std::vector<std::shared_ptr<T>>> lists;
    for (const auto& [name, value] : object.members()) {
      auto items = SetIntoList<T>(value);
      if (!items.empty()) lists[name] = std::move(items);
    }
    return lists;
  }

  // Every member of every object; a later member of the same name wins.
  static JsonNode Fuse(const std::vector<JsonNode>& objects);

  // Merges `other` into `base` in place and returns base. Objects: nested
  // objects merge, arrays merge when not replacing, other members are kept
  // unless replacing. Arrays: objects at the same position merge; other
  // elements replace (replace) or are appended (not replace). Merging nodes
  // of different kinds is a JsonTypeError.
  static JsonNode& Merge(JsonNode& base, const JsonNode& other, bool replace);

  // {"width", "height", "texture": Base64 of the PNG encoding}.
  static JsonNode ConvertToJSON(const engine::Texture2D& texture);
  // Absent when a member is missing or of another kind, or the bytes of
  // "texture" are not an image.
  static std::optional<engine::Texture2D> ConvertToTexture2D(const JsonNode& json);

 private:
  static JsonNode ObjectOrNull(const JsonNode& node) { return node.IsObject() ? node : JsonNode(); }
};

}  // namespace sdk
