#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/json/Json.h"
#include "platform/json/JsonObjectMap.h"

namespace platform {

class JsonRecord;

// Writing into a node as if it were of another kind (a key into an array...).
class JsonTypeError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// The SDK's JSON document: a tree of null, booleans, numbers, strings, arrays
// and objects (members kept in the order written), which may also hold live
// JSON-backed records. A record node prints as its record's ToJSON(); parsing
// text never yields one, so a container read back from text is plain JSON.
//
// Nodes are values: copying copies the tree, but a record node shares its
// record object (that is what lets a cache hand out the objects it was given).
//
// Reads never throw: a missing member, an index out of range or a node of
// another kind reads as null, and the typed reads (AsInt...) then give their
// default.
class JsonNode {
 public:
  enum class Type { Null, Bool, Integer, Float, String, Array, Object, Record };
  using Elements = std::vector<JsonNode>;
  using Members = JsonObjectMap<std::string, JsonNode>;  // in the order written, indexed

  // Parsed trees deeper than this are refused, so hostile text cannot exhaust the stack.
  static constexpr int MaxDepth = MaxJsonDepth;

  JsonNode() = default;
  JsonNode(std::nullptr_t) {}
  JsonNode(bool value) : _value(value) {}
  template <std::integral I>
    requires(!std::same_as<I, bool>)
  JsonNode(I value) : _value(static_cast<int64_t>(value)) {}
  template <std::floating_point F>
  JsonNode(F value) : _value(static_cast<double>(value)) {}
  JsonNode(const char* value) : _value(std::string(value)) {}
  JsonNode(std::string value) : _value(std::move(value)) {}
  JsonNode(std::string_view value) : _value(std::string(value)) {}
  JsonNode(const JsonNode&) = default;
  JsonNode(JsonNode&&) noexcept = default;
  ~JsonNode() = default;
  // The source may be a part of this node (node = node["value"]): it is taken
  // out before the old tree goes.
  JsonNode& operator=(const JsonNode& other);
  JsonNode& operator=(JsonNode&& other) noexcept;
  template <class R>
    requires std::derived_from<R, JsonRecord>
  JsonNode(std::shared_ptr<R> record) {  // an empty pointer gives null
    if (record) _value = std::shared_ptr<JsonRecord>(std::move(record));
  }

  static JsonNode Array() { return JsonNode(Elements{}); }
  static JsonNode Object() { return JsonNode(Members{}); }

  static JsonNode Parse(std::string_view text);  // JsonParseError
  static JsonNode FromJson(const Json& json);    // JsonParseError when too deep
  Json ToJson() const;
  std::string ToString() const;  // compact text

  Type type() const { return static_cast<Type>(_value.index()); }
  bool IsNull() const { return type() == Type::Null; }
  bool IsBool() const { return type() == Type::Bool; }
  bool IsNumber() const { return type() == Type::Integer || type() == Type::Float; }
  bool IsString() const { return type() == Type::String; }
  bool IsArray() const { return type() == Type::Array; }
  bool IsObject() const { return type() == Type::Object; }
  bool IsRecord() const { return type() == Type::Record; }

  // Elements of an array, members of an object, else 0.
  size_t Count() const;

  // Reads: a missing member or element, or a node of another kind, is null.
  const JsonNode& operator[](std::string_view key) const;
  const JsonNode& operator[](size_t index) const;
  bool Has(std::string_view key) const;
  const Members& members() const;    // empty unless an object
  const Elements& elements() const;  // empty unless an array

  // Writes never happen through a read, so reading a missing member leaves
  // the tree as it was. Set and Add turn a null node into an object or an
  // array first; on a node of another kind they are a JsonTypeError.
  JsonNode& Set(std::string_view key, JsonNode value);  // replaces in place, else appends
  JsonNode& Add(JsonNode element);
  JsonNode* Find(std::string_view key);  // the member to change, or null
  JsonNode& At(size_t index);            // std::out_of_range past the end or when not an array
  bool Remove(std::string_view key);
  void RemoveAt(size_t index);  // std::out_of_range past the end or when not an array

  int AsInt(int defaultValue = 0) const;
  int64_t AsLong(int64_t defaultValue = 0) const;
  float AsFloat(float defaultValue = 0) const;
  double AsDouble(double defaultValue = 0) const;
  bool AsBool(bool defaultValue = false) const;
  std::string AsString(std::string defaultValue = {}) const;
  const JsonNode& AsArray() const;   // itself, or an empty array
  const JsonNode& AsObject() const;  // itself, or an empty object
  std::shared_ptr<JsonRecord> AsRecord() const;
  template <class R>
  std::shared_ptr<R> AsRecord() const {
    return std::dynamic_pointer_cast<R>(AsRecord());
  }

  bool operator==(const JsonNode& other) const = default;

 private:
  explicit JsonNode(Elements elements) : _value(std::move(elements)) {}
  explicit JsonNode(Members members) : _value(std::move(members)) {}
  static JsonNode FromJson(const Json& json, int depth);

  // Alternatives in the order of Type.
  std::variant<std::monostate, bool, int64_t, double, std::string, Elements, Members, std::shared_ptr<JsonRecord>>
      _value;
};

}  // namespace platform
