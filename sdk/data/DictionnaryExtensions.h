#pragma once

#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/json/JsonNode.h"
#include "platform/json/JsonRecord.h"
#include "sdk/data/JSONExtensions.h"
#include "sdk/console/TextForm.h"
#include "sdk/services/TypesGetter.h"

namespace sdk {

// Helpers on string-keyed maps. A null pointer stands for an absent map.
class DictionnaryExtensions {
 public:
  using JsonNode = platform::JsonNode;

  // One member per entry whose value has a JSON form: a JSON node or a
  // JSON-backed record as itself, a number, a string, a bool (also inside a
  // std::any). Other and absent values are left out. Null for an absent map.
  template <class T>
  static JsonNode ConvertToJSON(const std::map<std::string, T>* map) {
    if (!map) return {};
    JsonNode object = JsonNode::Object();
    for (const auto& [key, value] : *map) {
      if (auto node = ToNode(value)) object.Set(key, std::move(*node));
    }
    return object;
  }

  // One member per key holding an array of each item's ToJSON().
  template <JsonRecordType T>
  static JsonNode ConvertToJSON(const std::map<std::string, std::vector<std::shared_ptr<T>>>* map) {
    if (!map) return {};
    JsonNode object = JsonNode::Object();
    for (const auto& [key, items] : *map) {
      JsonNode array = JsonNode::Array();
      for (const auto& item : items) {
        if (item) array.Add(item->ToJSON());
      }
      object.Set(key, std::move(array));
    }
    return object;
  }

  // All entries of all maps; for a key in several maps the first map wins.
  template <class X, class Y>
  static std::map<X, Y> Fuse(const std::vector<std::map<X, Y>>& maps) {
    std::map<X, Y> fused;
    for (const auto& map : maps) fused.insert(map.begin(), map.end());
    return fused;
  }

  // Copies every entry of `other`; a key already present is overwritten only when replacing.
  template <class X, class Y>
  static void Add(std::map<X, Y>& map, const std::map<X, Y>& other, bool replace) {
    for (const auto& [key, value] : other) {
      if (replace) map.insert_or_assign(key, value);
      else map.insert({key, value});
    }
  }

  template <class X, class Y>
  static std::optional<std::string> GetString(const std::map<X, Y>* map) {
    if (!map) return std::nullopt;
    std::string text = "Directory<" + TypesGetter::FullName<X>() + ", " + TypesGetter::FullName<Y>() + "> :";
    for (const auto& [key, value] : *map) text += "\nKey : " + ToText(key) + " - Value : " + ToText(value);
    return text;
  }

  // Empties every list; the keys stay.
  template <class X, class Y>
  static void DeepClear(std::map<X, std::vector<Y>>& map) {
    for (auto& [key, list] : map) list.clear();
  }

 private:
  template <class T>
  static std::optional<JsonNode> ToNode(const T& value) {
    if constexpr (std::is_same_v<T, JsonNode>) {
      return value.IsNull() ? std::nullopt : std::optional<JsonNode>(value);
    } else if constexpr (std::is_same_v<T, std::any>) {
      return FromAny(value);
    } else if constexpr (requires { std::shared_ptr<platform::JsonRecord>(value); }) {
      return value ? std::optional<JsonNode>(JsonNode(value)) : std::nullopt;
    } else if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, int64_t> ||
                         std::is_same_v<T, float> || std::is_same_v<T, double> || std::is_same_v<T, std::string>) {
      return JsonNode(value);
    } else {
      return std::nullopt;
    }
  }

  static std::optional<JsonNode> FromAny(const std::any& value) {
    if (const auto* v = std::any_cast<JsonNode>(&value)) return ToNode(*v);
    if (const auto* v = std::any_cast<std::shared_ptr<platform::JsonRecord>>(&value)) return ToNode(*v);
    if (const auto* v = std::any_cast<bool>(&value)) return JsonNode(*v);
    if (const auto* v = std::any_cast<int>(&value)) return JsonNode(*v);
    if (const auto* v = std::any_cast<int64_t>(&value)) return JsonNode(*v);
    if (const auto* v = std::any_cast<float>(&value)) return JsonNode(*v);
    if (const auto* v = std::any_cast<double>(&value)) return JsonNode(*v);
    if (const auto* v = std::any_cast<std::string>(&value)) return JsonNode(*v);
    return std::nullopt;
  }
};

}  // namespace sdk
