/*
 * Converts field values to and from JSON, picking the conversion at compile time from the field's
 * C++ type. Each specialization pairs static Write and Read functions with a short type name.
 * Scalars and strings are read in place, while number arrays, references, templates and assets are
 * read through the helpers in codec_detail. Containers call the codec of their element type, so
 * nested lists and tables work by recursion. A failed check throws a LoadError through
 * LoadContext::Fail before the target is assigned, so the field keeps its earlier value.
 */
#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Color.h"
#include "engine/core/GameObject.h"
#include "engine/core/LoadContext.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "platform/json/Json.h"

namespace engine {

class Component;
class GameObject;

// How a designer-set field of type T is read from and written to JSON.
// Read() fails through the context, naming the member and what was expected.
template <class T, class Enable = void>
struct FieldCodec;

namespace codec_detail {
// Shared work behind the codecs below. These are plain functions rather than templates, so the
// type registry and resource lookups their bodies need stay out of this header.
GameObject* ReadObject(const platform::Json& json, LoadContext& context);
platform::Json WriteObject(const GameObject* object, const SaveContext& context);
// The lookup itself is done by cast on the object that was found; type only serves to name the
// wanted class in the error.
Component* ReadComponent(const platform::Json& json, LoadContext& context, const std::type_info& type,
                         Component* (*cast)(GameObject&));
TemplateRef ReadTemplate(const platform::Json& json, LoadContext& context);
std::shared_ptr<Object> ReadAsset(const platform::Json& json, LoadContext& context, const std::type_info& type);
std::string AssetPath(const Object* asset);
// Both counts are inclusive, and what becomes the "expected" text of the error.
std::vector<float> ReadFloats(const platform::Json& json, LoadContext& context, size_t minCount, size_t maxCount,
                              const char* what);
}  // namespace codec_detail

template <>
struct FieldCodec<bool> {
  static constexpr const char* name = "bool";
  static platform::Json Write(bool v, const SaveContext&) { return v; }
  static void Read(const platform::Json& j, bool& v, LoadContext& c) {
    if (!j.is_boolean()) c.Fail("a boolean");
    v = j.get<bool>();
  }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  // Signed types wider than 4 bytes are called long and other signed ones int, while unsigned
  // types are called uint whatever their size.
  static constexpr const char* name = std::is_signed_v<T> ? (sizeof(T) > 4 ? "long" : "int") : "uint";
  static platform::Json Write(T v, const SaveContext&) { return v; }
  static void Read(const platform::Json& j, T& v, LoadContext& c) {
    if (!j.is_number_integer()) c.Fail("an integer");
    // The range is tested in 64 bits before narrowing, so an unsigned 300 read into a uint8_t
    // fails against 255 instead of wrapping to 44. Unsigned numbers take their own branch because
    // they may exceed what int64_t holds. In the signed branch, -1 fails for an unsigned T since
    // it is below the minimum 0. The upper bound is left out there for unsigned T, because the
    // maximum of uint64_t would turn into -1 when cast.
    bool fits = j.is_number_unsigned() ? j.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<T>::max())
                                       : j.get<int64_t>() >= static_cast<int64_t>(std::numeric_limits<T>::min()) &&
                                             (std::is_unsigned_v<T> || j.get<int64_t>() <= static_cast<int64_t>(std::numeric_limits<T>::max()));
    if (!fits) c.Fail("an integer in the range of " + std::string(name));
    v = j.get<T>();
  }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static constexpr const char* name = sizeof(T) > 4 ? "double" : "float";
  static platform::Json Write(T v, const SaveContext&) { return v; }
  static void Read(const platform::Json& j, T& v, LoadContext& c) {
    // Integers count as numbers too, so 3 is accepted and read as 3.0.
    if (!j.is_number()) c.Fail("a number");
    v = j.get<T>();
  }
};

// Enumerations are stored by number, not by name, so renumbering the enumerators changes the
// meaning of files already saved.
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
  static constexpr const char* name = "enum";
  static platform::Json Write(T v, const SaveContext&) { return static_cast<int64_t>(v); }
  static void Read(const platform::Json& j, T& v, LoadContext& c) {
    if (!j.is_number_integer()) c.Fail("an integer (enumeration value)");
    v = static_cast<T>(j.get<int64_t>());
  }
};

template <>
struct FieldCodec<std::string> {
  static constexpr const char* name = "string";
  static platform::Json Write(const std::string& v, const SaveContext&) { return v; }
  static void Read(const platform::Json& j, std::string& v, LoadContext& c) {
    if (!j.is_string()) c.Fail("a string");
    v = j.get<std::string>();
  }
};

template <>
struct FieldCodec<Vector2> {
  static constexpr const char* name = "Vector2";
  static platform::Json Write(const Vector2& v, const SaveContext&) { return {v.x, v.y}; }
  static void Read(const platform::Json& j, Vector2& v, LoadContext& c) {
    auto f = codec_detail::ReadFloats(j, c, 2, 2, "an array of 2 numbers");
    v = {f[0], f[1]};
  }
};

template <>
struct FieldCodec<Vector3> {
  static constexpr const char* name = "Vector3";
  static platform::Json Write(const Vector3& v, const SaveContext&) { return {v.x, v.y, v.z}; }
  static void Read(const platform::Json& j, Vector3& v, LoadContext& c) {
    auto f = codec_detail::ReadFloats(j, c, 3, 3, "an array of 3 numbers");
    v = {f[0], f[1], f[2]};
  }
};

// Written as Euler angles in degrees; a 4-number array is read as x, y, z, w.
template <>
struct FieldCodec<Quaternion> {
  static constexpr const char* name = "Quaternion";
  static platform::Json Write(const Quaternion& q, const SaveContext&) {
    Vector3 e = q.eulerAngles();
    return {e.x, e.y, e.z};
  }
  static void Read(const platform::Json& j, Quaternion& q, LoadContext& c) {
    auto f = codec_detail::ReadFloats(j, c, 3, 4, "an array of 3 Euler angles or 4 quaternion numbers");
    // The element count picks the meaning: three numbers are angles, and four are components that
    // get normalized, so 0, 0, 0, 2 becomes 0, 0, 0, 1. Write produces the three-number form, so a
    // saved rotation comes back through Euler.
    q = f.size() == 3 ? Quaternion::Euler(f[0], f[1], f[2]) : Quaternion{f[0], f[1], f[2], f[3]}.normalized();
  }
};

template <>
struct FieldCodec<Color> {
  static constexpr const char* name = "Color";
  static platform::Json Write(const Color& v, const SaveContext&) { return {v.r, v.g, v.b, v.a}; }
  static void Read(const platform::Json& j, Color& v, LoadContext& c) {
    auto f = codec_detail::ReadFloats(j, c, 3, 4, "an array of 3 or 4 colour numbers");
    // Alpha may be left out and then counts as opaque: [1, 0, 0] gives 1, 0, 0, 1.
    v = {f[0], f[1], f[2], f.size() == 4 ? f[3] : 1.0f};
  }
};

template <>
struct FieldCodec<Ref<GameObject>> {
  static constexpr const char* name = "GameObject";
  static platform::Json Write(const Ref<GameObject>& v, const SaveContext& c);
  static void Read(const platform::Json& j, Ref<GameObject>& v, LoadContext& c);
};

// A component reference names the object that holds it; the field's type picks
// the component.
template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static constexpr const char* name = "Component";
  // Stores the path of the owning object, not which component was meant. Reading it back takes the
  // first live T on that object, which matters when an object holds several.
  static platform::Json Write(const Ref<T>& v, const SaveContext& c) {
    T* t = v.Get();
    return codec_detail::WriteObject(t ? &t->gameObject() : nullptr, c);
  }
  static void Read(const platform::Json& j, Ref<T>& v, LoadContext& c) {
    // The lambda captures nothing, so it converts to the plain function pointer that ReadComponent
    // takes. That is how the static type T reaches a function that is not a template.
    Component* found = codec_detail::ReadComponent(j, c, typeid(T), [](GameObject& go) -> Component* {
      return go.template GetComponent<T>();
    });
    // The cast needs no runtime check because the lambda above can only have returned a T or null.
    v = static_cast<T*>(found);
  }
};

template <>
struct FieldCodec<TemplateRef> {
  static constexpr const char* name = "Template";
  // A template is stored by its name alone, and Read loads it again from that name.
  static platform::Json Write(const TemplateRef& v, const SaveContext&) {
    return v ? platform::Json(v->name()) : platform::Json(nullptr);
  }
  static void Read(const platform::Json& j, TemplateRef& v, LoadContext& c) { v = codec_detail::ReadTemplate(j, c); }
};

template <class T>
struct FieldCodec<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
  static constexpr const char* name = "Asset";
  static platform::Json Write(const std::shared_ptr<T>& v, const SaveContext&) {
    return v ? platform::Json(codec_detail::AssetPath(v.get())) : platform::Json(nullptr);
  }
  // ReadAsset hands back a pointer to the common Object base, and the cast recovers T while
  // sharing ownership with it.
  static void Read(const platform::Json& j, std::shared_ptr<T>& v, LoadContext& c) {
    v = std::dynamic_pointer_cast<T>(codec_detail::ReadAsset(j, c, typeid(T)));
  }
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static constexpr const char* name = "List";
  static platform::Json Write(const std::vector<T>& v, const SaveContext& c) {
    platform::Json array = platform::Json::array();
    for (const auto& item : v) array.push_back(FieldCodec<T>::Write(item, c));
    return array;
  }
  // Elements are read into a separate vector that replaces v only at the end, so a bad element in
  // the middle leaves the old list whole.
  static void Read(const platform::Json& j, std::vector<T>& v, LoadContext& c) {
    if (!j.is_array()) c.Fail("an array");
    std::vector<T> items(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      // Extends the JSON path with the index while this element is read, so an error at the third
      // one is reported under "[2]". The guard restores the path on each pass, and also when Read
      // throws.
      LoadContext::Member member(c, i);
      FieldCodec<T>::Read(j[i], items[i], c);
    }
    v = std::move(items);
  }
};

// A string-keyed table: a JSON object of key → value.
template <class T>
struct FieldCodec<std::map<std::string, T>> {
  static constexpr const char* name = "Dictionary";
  static platform::Json Write(const std::map<std::string, T>& v, const SaveContext& c) {
    platform::Json object = platform::Json::object();
    // std::map iterates in key order, so entries are always added in the same order for the same
    // content.
    for (const auto& [key, item] : v) object[key] = FieldCodec<T>::Write(item, c);
    return object;
  }
  static void Read(const platform::Json& j, std::map<std::string, T>& v, LoadContext& c) {
    if (!j.is_object()) c.Fail("an object");
    std::map<std::string, T> items;
    for (const auto& [key, value] : j.items()) {
      LoadContext::Member member(c, key);
      // items[key] creates a default value first and Read then fills it in, so T must be
      // default-constructible.
      FieldCodec<T>::Read(value, items[key], c);
    }
    v = std::move(items);
  }
};

// Null reads as absent; an absent value is written as null.
template <class T>
struct FieldCodec<std::optional<T>> {
  static constexpr const char* name = FieldCodec<T>::name;
  static platform::Json Write(const std::optional<T>& v, const SaveContext& c) {
    return v ? FieldCodec<T>::Write(*v, c) : platform::Json(nullptr);
  }
  // Null is handled before T's codec sees it. For a T that itself accepts null, such as a
  // reference, null therefore means no value rather than a present but empty reference.
  static void Read(const platform::Json& j, std::optional<T>& v, LoadContext& c) {
    if (j.is_null()) {
      v.reset();
      return;
    }
    T value{};
    FieldCodec<T>::Read(j, value, c);
    v = std::move(value);
  }
};

}  // namespace engine
