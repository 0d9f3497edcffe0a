#pragma once

#include <charconv>
#include <concepts>
#include <exception>
#include <string>
#include <string_view>
#include <type_traits>

namespace sdk {

// The plain text form of a value in log lines and analytics: integers and
// floats in decimal (shortest form that reads back), booleans "True" and
// "False", strings as they are, anything with ToString() through it.
inline std::string ToText(std::string_view text) { return std::string(text); }
inline std::string ToText(const char* text) { return text ? std::string(text) : std::string(); }
inline std::string ToText(const std::string& text) { return text; }
inline std::string ToText(bool value) { return value ? "True" : "False"; }
inline std::string ToText(const std::exception& error) { return error.what(); }

template <class T>
  requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>)
std::string ToText(T value) {
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
  return std::string(buffer, result.ptr);
}

template <class T>
  requires requires(const T& t) {
    { t.ToString() } -> std::convertible_to<std::string>;
  }
std::string ToText(const T& value) {
  return value.ToString();
}

}  // namespace sdk
