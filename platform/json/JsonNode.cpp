/*
 * Turns parsed Json trees into JsonNode trees and back, and gives the nodes their lookups, edits
 * and typed reads. Text goes through ParseJson and then a recursive FromJson that counts levels;
 * printing takes the opposite path, through ToJson and the library's dump. Const lookups hand out
 * references, either into the tree or to shared static empty nodes and containers, so a chain of
 * reads can run past a missing member. Edits work on the variant directly, and the references they
 * return last only until the container next moves its contents.
 */
#include "platform/json/JsonNode.h"

#include <cmath>
#include <limits>

#include "platform/json/JsonRecord.h"

namespace platform {

namespace {

const JsonNode& Null() {
  static const JsonNode null;
  return null;
}

template <class I>
I ToIntegral(const JsonNode& node, I defaultValue) {
  if (node.type() == JsonNode::Type::Integer) {
    int64_t v = node.AsLong();
    if (v < std::numeric_limits<I>::min() || v > std::numeric_limits<I>::max()) return defaultValue;
    return static_cast<I>(v);
  }
  if (node.type() == JsonNode::Type::Float) {
    // The test is written as a negated "inside the range" so that NaN, which fails every
    // comparison, also takes the default. Casting NaN or an out-of-range double to an integer is
    // undefined behaviour.
    double v = node.AsDouble();
    // The bounds are powers of two, exact as doubles; the upper one is excluded.
    if (!(v >= static_cast<double>(std::numeric_limits<I>::min()) &&
          v < -static_cast<double>(std::numeric_limits<I>::min())))
      return defaultValue;
    return static_cast<I>(v);
  }
  return defaultValue;
}

}  // namespace

// The copy is complete before this node changes, so a copy that throws leaves the old tree intact.
JsonNode& JsonNode::operator=(const JsonNode& other) {
  JsonNode copy(other);
  _value = std::move(copy._value);
  return *this;
}

JsonNode& JsonNode::operator=(JsonNode&& other) noexcept {
  // Once the value is in a local, destroying the old tree may destroy `other` too without losing
  // it.
  auto taken = std::move(other._value);
  _value = std::move(taken);
  return *this;
}

JsonNode JsonNode::Parse(std::string_view text) { return FromJson(ParseJson(text)); }

JsonNode JsonNode::FromJson(const Json& json) { return FromJson(json, 0); }

JsonNode JsonNode::FromJson(const Json& json, int depth) {
  // The root is depth 0, so a node at depth 256 is accepted and one at 257 throws. Trees built in
  // code and passed to the public FromJson meet this limit as well.
  if (depth > MaxDepth) throw JsonParseError("JSON nests deeper than " + std::to_string(MaxDepth) + " levels");
  switch (json.type()) {
    case Json::value_t::boolean:
      return json.get<bool>();
    case Json::value_t::number_integer:
      return json.get<int64_t>();
    // The library's parser stores non-negative integers as unsigned, so a plain 5 arrives here. Up
    // to 9223372036854775807 the value stays an Integer; from 9223372036854775808 on it becomes a
    // Float and may lose low digits.
    case Json::value_t::number_unsigned: {
      auto v = json.get<uint64_t>();
      if (v <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return static_cast<int64_t>(v);
      return static_cast<double>(v);
    }
    case Json::value_t::number_float:
      return json.get<double>();
    case Json::value_t::string:
      return json.get<std::string>();
    case Json::value_t::array: {
      Elements elements;
      elements.reserve(json.size());
      for (const auto& element : json) elements.push_back(FromJson(element, depth + 1));
      return JsonNode(std::move(elements));
    }
    case Json::value_t::object: {
      Members members;
      members.reserve(json.size());
      for (const auto& [key, value] : json.items()) members.emplace(key, FromJson(value, depth + 1));
      return JsonNode(std::move(members));
    }
    // Null lands here, and so do the library's binary and discarded kinds, which have no
    // counterpart in JsonNode.
    default:
      return {};
  }
}

Json JsonNode::ToJson() const {
  switch (type()) {
    case Type::Null:
      return nullptr;
    case Type::Bool:
      return std::get<bool>(_value);
    case Type::Integer:
      return std::get<int64_t>(_value);
    case Type::Float:
      return std::get<double>(_value);
    case Type::String:
      return std::get<std::string>(_value);
    case Type::Array: {
      Json json = Json::array();
      for (const auto& element : std::get<Elements>(_value)) json.push_back(element.ToJson());
      return json;
    }
    case Type::Object: {
      Json json = Json::object();
      for (const auto& [key, value] : std::get<Members>(_value)) json[key] = value.ToJson();
      return json;
    }
    // The record is asked for its current state on each conversion, and its answer is converted in
    // turn, so records nested inside it are expanded too.
    case Type::Record:
      return std::get<std::shared_ptr<JsonRecord>>(_value)->ToJSON().ToJson();
  }
  return nullptr;
}

std::string JsonNode::ToString() const {
  // Strings that are not valid UTF-8 (bytes from outside) print with U+FFFD
  // instead of throwing.
  return ToJson().dump(-1, ' ', false, Json::error_handler_t::replace);
}

size_t JsonNode::Count() const {
  if (IsArray()) return std::get<Elements>(_value).size();
  if (IsObject()) return std::get<Members>(_value).size();
  return 0;
}

JsonNode& JsonNode::Set(std::string_view key, JsonNode value) {
  if (IsNull()) _value = Members{};
  if (!IsObject()) throw JsonTypeError("JSON member \"" + std::string(key) + "\" set on a node that is not an object");
  // Assigning through the found member keeps its place in the order. The returned reference, here
  // or below, can dangle after a later Set of a new key or a Remove, since members live in a
  // vector.
  if (JsonNode* member = Find(key)) return *member = std::move(value);
  return std::get<Members>(_value).emplace(std::string(key), std::move(value)).first->second;
}

JsonNode* JsonNode::Find(std::string_view key) {
  if (!IsObject()) return nullptr;
  auto& members = std::get<Members>(_value);
  auto found = members.find(key);
  return found == members.end() ? nullptr : &found->second;
}

const JsonNode& JsonNode::operator[](std::string_view key) const {
  const auto& all = members();
  auto found = all.find(key);
  return found == all.end() ? Null() : found->second;
}

bool JsonNode::Has(std::string_view key) const { return members().count(key) > 0; }

bool JsonNode::Remove(std::string_view key) {
  return IsObject() && std::get<Members>(_value).erase(key) > 0;
}

const JsonNode::Members& JsonNode::members() const {
  static const Members none;
  return IsObject() ? std::get<Members>(_value) : none;
}

JsonNode& JsonNode::At(size_t index) {
  // Count() also counts object members, so the index test alone would let an object through to
  // std::get.
  if (index >= Count() || !IsArray()) throw std::out_of_range("JSON element " + std::to_string(index) + " does not exist");
  return std::get<Elements>(_value)[index];
}

const JsonNode& JsonNode::operator[](size_t index) const {
  const auto& all = elements();
  return index < all.size() ? all[index] : Null();
}

JsonNode& JsonNode::Add(JsonNode element) {
  if (IsNull()) _value = Elements{};
  if (!IsArray()) throw JsonTypeError("JSON element added to a node that is not an array");
  return std::get<Elements>(_value).emplace_back(std::move(element));
}

void JsonNode::RemoveAt(size_t index) {
  if (index >= Count() || !IsArray()) throw std::out_of_range("JSON element " + std::to_string(index) + " does not exist");
  auto& all = std::get<Elements>(_value);
  // Later elements move down by one: removing index 1 of [a, b, c] leaves c at index 1.
  all.erase(all.begin() + static_cast<std::ptrdiff_t>(index));
}

const JsonNode::Elements& JsonNode::elements() const {
  static const Elements none;
  return IsArray() ? std::get<Elements>(_value) : none;
}

int JsonNode::AsInt(int defaultValue) const { return ToIntegral<int>(*this, defaultValue); }

int64_t JsonNode::AsLong(int64_t defaultValue) const {
  // Integers must be answered here: ToIntegral reads an Integer node by calling AsLong, so passing
  // one on would recurse without end.
  if (type() == Type::Integer) return std::get<int64_t>(_value);
  return ToIntegral<int64_t>(*this, defaultValue);
}

float JsonNode::AsFloat(float defaultValue) const {
  return IsNumber() ? static_cast<float>(AsDouble()) : defaultValue;
}

double JsonNode::AsDouble(double defaultValue) const {
  if (type() == Type::Float) return std::get<double>(_value);
  // Beyond 2^53 not every integer has a double: 9007199254740993 reads as 9007199254740992.
  if (type() == Type::Integer) return static_cast<double>(std::get<int64_t>(_value));
  return defaultValue;
}

bool JsonNode::AsBool(bool defaultValue) const { return IsBool() ? std::get<bool>(_value) : defaultValue; }

std::string JsonNode::AsString(std::string defaultValue) const {
  return IsString() ? std::get<std::string>(_value) : std::move(defaultValue);
}

const JsonNode& JsonNode::AsArray() const {
  // One empty array serves all callers, so the reference stays valid after this node is gone only
  // in the fallback case.
  static const JsonNode empty = Array();
  return IsArray() ? *this : empty;
}

const JsonNode& JsonNode::AsObject() const {
  static const JsonNode empty = Object();
  return IsObject() ? *this : empty;
}

std::shared_ptr<JsonRecord> JsonNode::AsRecord() const {
  return IsRecord() ? std::get<std::shared_ptr<JsonRecord>>(_value) : nullptr;
}

}  // namespace platform
