#pragma once

#include <charconv>
#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/FieldCodec.h"

namespace engine {

// The name a field or return value is shown under in the developer tools:
// "Core.Int32", "Core.Single", "Engine.Vector3", "Core.List" of an element.
struct ValueType {
  std::string fullName;
  std::string elementType;  // the element's full name, for lists only

  bool isList() const { return !elementType.empty(); }
};

namespace value_type_detail {
template <class T>
struct IsList : std::false_type {};
template <class T>
struct IsList<std::vector<T>> : std::true_type {};

// The compiler's name with "::" as "." ("engine.Vector3").
std::string DottedName(const std::type_info& type);
}  // namespace value_type_detail

template <class T>
ValueType ValueTypeOf() {
  using Plain = std::remove_cvref_t<T>;
  if constexpr (std::is_void_v<Plain>) {
    return {"Core.Void", ""};
  } else if constexpr (std::is_same_v<Plain, bool>) {
    return {"Core.Boolean", ""};
  } else if constexpr (std::is_integral_v<Plain>) {
    return {std::string(std::is_signed_v<Plain> ? "Core.Int" : "Core.UInt") + std::to_string(sizeof(Plain) * 8), ""};
  } else if constexpr (std::is_same_v<Plain, float>) {
    return {"Core.Single", ""};
  } else if constexpr (std::is_same_v<Plain, double>) {
    return {"Core.Double", ""};
  } else if constexpr (std::is_same_v<Plain, std::string>) {
    return {"Core.String", ""};
  } else if constexpr (value_type_detail::IsList<Plain>::value) {
    return {"Core.List", ValueTypeOf<typename Plain::value_type>().fullName};
  } else {
    return {value_type_detail::DottedName(typeid(Plain)), ""};
  }
}

// The plain text form of a value: numbers in the shortest decimal that reads
// back, booleans "True" and "False", strings as they are, anything else as
// its designer JSON.
template <class T>
std::string ValueText(const T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    return value ? "True" : "False";
  } else if constexpr (std::is_arithmetic_v<T>) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, result.ptr);
  } else if constexpr (std::is_same_v<T, std::string>) {
    return value;
  } else {
    return FieldCodec<T>::Write(value, SaveContext{}).dump();
  }
}

}  // namespace engine
