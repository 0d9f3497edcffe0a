/*
 * Maps C++ values to JSON and back by selecting a codec specialisation from the value's type at
 * compile time. The scalar codecs do the checking; those for enumerations, engine values and
 * vectors delegate to them or to the shared helpers, so a bad value deep inside a list still
 * throws with the start of the offending JSON in the message. A type that matches no
 * specialisation leaves the primary template incomplete, and that is what makes CacheStorable
 * false for it instead of breaking the build.
 */
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "platform/json/Json.h"

namespace sdk {

// The JSON shape of a value the data cache stores: numbers, booleans and
// strings as themselves, enumerations as their number, engine math values as
// objects of their fields by name ({"x":1.0,"y":2.0,"z":3.0}), lists as
// arrays, and a class with its own to_json/from_json as those write it.
// Read() throws std::invalid_argument for JSON of another shape.
template <class T, class Enable = void>
struct CacheCodec;

namespace cache_codec_detail {

// The shortest decimal that reads back as the float: 0.1f is written 0.1, not
// 0.10000000149011612. JSON has no NaN or infinity; they are written as null.
inline platform::Json FloatJson(float value) {
  if (!std::isfinite(value)) return nullptr;
  // 32 characters are ample: a long case such as -1.1754944e-38 takes 14, so the error code of
  // to_chars needs no test.
  char text[32];
  auto written = std::to_chars(text, text + sizeof text, value);
  // Parsed as a double because widening the float itself would carry its rounding error into the
  // JSON.
  double shortest = 0;
  std::from_chars(text, written.ptr, shortest);
  return shortest;
}

// What an error message shows of a stored value: its start only, as the
// value may be large.
inline std::string Shown(const platform::Json& json) {
  size_t cut = 64;
  // The replace handler substitutes invalid UTF-8; a strict dump would throw its own exception in
  // place of the message being built.
  std::string text = json.dump(-1, ' ', false, platform::Json::error_handler_t::replace);
  // Lengths are in bytes. Beyond this test text[cut] exists and is the first byte to drop, so the
  // loop can look at it: for a three-byte character starting at byte 63, byte 64 is a continuation
  // byte, cut becomes 63 and the character is left out whole.
  if (text.size() <= cut) return text;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
  return text.substr(0, cut) + "...";
}

inline double ReadNumber(const platform::Json& json) {
  // Null is what FloatJson writes for a non-finite value, so an infinity comes back as NaN.
  if (json.is_null()) return std::numeric_limits<double>::quiet_NaN();
  // Whole numbers pass too: a stored 5 reads as 5.0.
  if (!json.is_number()) throw std::invalid_argument("expected a number, found " + cache_codec_detail::Shown(json));
  return json.get<double>();
}

// Reads one field of an engine value. A missing field is an error, not zero, while a field present
// as null gives NaN; extra members are ignored. The check has to precede the lookup, as a const
// object cannot create the member.
inline float Member(const platform::Json& json, const char* name) {
  if (!json.is_object() || !json.contains(name)) {
    throw std::invalid_argument(std::string("expected an object with a member \"") + name + "\", found " + cache_codec_detail::Shown(json));
  }
  return static_cast<float>(ReadNumber(json[name]));
}

// Both directions are required: a type with only to_json does not qualify. The calls are
// unqualified, so functions in the type's own namespace are found.
template <class T>
concept HasOwnJson = requires(platform::Json& out, const platform::Json& in, const T& value, T& target) {
  to_json(out, value);
  from_json(in, target);
};

}  // namespace cache_codec_detail

template <>
struct CacheCodec<bool> {
  static platform::Json Write(bool value) { return value; }
  static bool Read(const platform::Json& json) {
    // No conversion from numbers: a stored 1 or 0 is refused.
    if (!json.is_boolean()) throw std::invalid_argument("expected true or false, found " + cache_codec_detail::Shown(json));
    return json.get<bool>();
  }
};

// bool counts as integral in C++, so it is excluded here to leave its own codec the only match.
template <class T>
struct CacheCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static platform::Json Write(T value) { return value; }
  static T Read(const platform::Json& json) {
    // Unsigned comes first, as a number above the int64_t maximum would wrap if fetched as signed.
    // With T = uint16_t, 65535 is returned, while 65536 fails both range tests and throws.
    if (json.is_number_unsigned() && std::in_range<T>(json.get<uint64_t>())) return static_cast<T>(json.get<uint64_t>());
    // Takes the negative numbers: -1 fits an int, but fails in_range for an unsigned T, where a
    // bare cast would wrap. A number held as floating point, such as 5.0, passes neither line.
    if (json.is_number_integer() && std::in_range<T>(json.get<int64_t>())) return static_cast<T>(json.get<int64_t>());
    throw std::invalid_argument("expected an integer in range, found " + cache_codec_detail::Shown(json));
  }
};

template <>
struct CacheCodec<float> {
  static platform::Json Write(float value) { return cache_codec_detail::FloatJson(value); }
  static float Read(const platform::Json& json) { return static_cast<float>(cache_codec_detail::ReadNumber(json)); }
};

template <>
struct CacheCodec<double> {
  static platform::Json Write(double value) { return value; }
  static double Read(const platform::Json& json) { return cache_codec_detail::ReadNumber(json); }
};

template <class T>
struct CacheCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
  using Number = std::underlying_type_t<T>;
  static platform::Json Write(T value) { return static_cast<Number>(value); }
  // The range check is that of the underlying type only: a number that names no enumerator is
  // still cast and returned.
  static T Read(const platform::Json& json) { return static_cast<T>(CacheCodec<Number>::Read(json)); }
};

template <>
struct CacheCodec<std::string> {
  static platform::Json Write(const std::string& value) { return value; }
  static std::string Read(const platform::Json& json) {
    if (!json.is_string()) throw std::invalid_argument("expected a string, found " + cache_codec_detail::Shown(json));
    return json.get<std::string>();
  }
};

template <>
struct CacheCodec<engine::Vector2> {
  static platform::Json Write(const engine::Vector2& v) {
    using cache_codec_detail::FloatJson;
    return {{"x", FloatJson(v.x)}, {"y", FloatJson(v.y)}};
  }
  static engine::Vector2 Read(const platform::Json& json) {
    using cache_codec_detail::Member;
    // Braced initialisers run left to right, so with both members missing the error names x. Their
    // order must match the order of the type's fields.
    return {Member(json, "x"), Member(json, "y")};
  }
};

template <>
struct CacheCodec<engine::Vector3> {
  static platform::Json Write(const engine::Vector3& v) {
    using cache_codec_detail::FloatJson;
    return {{"x", FloatJson(v.x)}, {"y", FloatJson(v.y)}, {"z", FloatJson(v.z)}};
  }
  static engine::Vector3 Read(const platform::Json& json) {
    using cache_codec_detail::Member;
    return {Member(json, "x"), Member(json, "y"), Member(json, "z")};
  }
};

template <>
struct CacheCodec<engine::Quaternion> {
  static platform::Json Write(const engine::Quaternion& q) {
    using cache_codec_detail::FloatJson;
    return {{"x", FloatJson(q.x)}, {"y", FloatJson(q.y)}, {"z", FloatJson(q.z)}, {"w", FloatJson(q.w)}};
  }
  static engine::Quaternion Read(const platform::Json& json) {
    using cache_codec_detail::Member;
    // All four members must be present; an object with just x, y and z throws and gets no default
    // w.
    return {Member(json, "x"), Member(json, "y"), Member(json, "z"), Member(json, "w")};
  }
};

template <>
struct CacheCodec<engine::Color> {
  static platform::Json Write(const engine::Color& c) {
    using cache_codec_detail::FloatJson;
    return {{"r", FloatJson(c.r)}, {"g", FloatJson(c.g)}, {"b", FloatJson(c.b)}, {"a", FloatJson(c.a)}};
  }
  static engine::Color Read(const platform::Json& json) {
    using cache_codec_detail::Member;
    return {Member(json, "r"), Member(json, "g"), Member(json, "b"), Member(json, "a")};
  }
};

// Exists only where the element type has a codec, so a vector of an unsupported type is not
// CacheStorable. It nests: vector<vector<int>> matches through vector<int>.
template <class T>
struct CacheCodec<std::vector<T>, std::void_t<decltype(CacheCodec<T>::Write)>> {
  static platform::Json Write(const std::vector<T>& values) {
    // Created as an array up front so that an empty vector is written as [], which Read accepts.
    platform::Json array = platform::Json::array();
    for (const auto& value : values) array.push_back(CacheCodec<T>::Write(value));
    return array;
  }
  static std::vector<T> Read(const platform::Json& json) {
    if (!json.is_array()) throw std::invalid_argument("expected an array, found " + cache_codec_detail::Shown(json));
    std::vector<T> values;
    values.reserve(json.size());
    // One unreadable element throws and the whole list is lost; no partial list is returned.
    for (const auto& element : json) values.push_back(CacheCodec<T>::Read(element));
    return values;
  }
};

// An enumeration with its own to_json/from_json would match both this and the enumeration codec,
// which is ambiguous.
template <class T>
struct CacheCodec<T, std::enable_if_t<cache_codec_detail::HasOwnJson<T>>> {
  static platform::Json Write(const T& value) {
    platform::Json json;
    to_json(json, value);
    return json;
  }
  static T Read(const platform::Json& json) {
    // T needs a default constructor; fields that from_json does not set keep their
    // value-initialised state.
    T value{};
    from_json(json, value);
    return value;
  }
};

// Whether values of T can be stored as data cache objects.
template <class T>
concept CacheStorable = requires(const T& value, const platform::Json& json) {
  { CacheCodec<T>::Write(value) } -> std::same_as<platform::Json>;
  { CacheCodec<T>::Read(json) } -> std::same_as<T>;
};

}  // namespace sdk
