#pragma once

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace sdk {

// Text to values: integers (an optional sign and decimal digits),
// floating-point numbers, booleans ("True" or "False" in any case), with
// surrounding white space ignored, and strings as they are. Other types have
// no conversion.
class StringExtensions {
 public:
  // The converted text; T's default when T has no conversion.
  // std::invalid_argument for text that is not a T, std::out_of_range for a
  // number beyond T's range.
  template <class T>
  static T Parse(std::string_view text) {
    Conversion<T> conversion = Convert<T>(text);
    switch (conversion.outcome) {
      case Outcome::Converted: return conversion.value;
      case Outcome::NoConversion: return T{};
      case Outcome::Overflow: throw std::out_of_range(Quoted(text) + " is out of range");
      case Outcome::Invalid: break;
    }
    throw std::invalid_argument(Quoted(text) + " cannot be converted");
  }

  // True and the converted value. A number beyond T's range gives true and
  // T's smallest value when the text starts with "-", else its largest.
  // False, leaving `result` as it was, on any other failure.
  template <class T>
  static bool TryParse(std::string_view text, T& result) {
    Conversion<T> conversion = Convert<T>(text);
    if (conversion.outcome == Outcome::Overflow) {
      if constexpr (std::is_arithmetic_v<T>) {
        result = Trim(text).starts_with('-') ? std::numeric_limits<T>::lowest() : std::numeric_limits<T>::max();
      }
      return true;
    }
    if (conversion.outcome != Outcome::Converted) return false;
    result = std::move(conversion.value);
    return true;
  }

 private:
  enum class Outcome { Converted, Overflow, Invalid, NoConversion };
  template <class T>
  struct Conversion {
    Outcome outcome;
    T value{};
  };
  // Characters are not numbers here.
  template <class T>
  static constexpr bool IsNumber = std::is_arithmetic_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char> &&
                                   !std::is_same_v<T, wchar_t> && !std::is_same_v<T, char8_t> &&
                                   !std::is_same_v<T, char16_t> && !std::is_same_v<T, char32_t>;

  static std::string Quoted(std::string_view text) { return "StringExtensions.Parse: \"" + std::string(text) + "\""; }

  static std::string_view Trim(std::string_view text) {
    auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    return text;
  }

  static bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
      return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
  }

  template <class T>
  static Conversion<T> Convert(std::string_view raw) {
    if constexpr (std::is_same_v<T, std::string>) {
      return {Outcome::Converted, std::string(raw)};
    } else if constexpr (std::is_same_v<T, bool>) {
      std::string_view text = Trim(raw);
      if (EqualsIgnoringCase(text, "true")) return {Outcome::Converted, true};
      if (EqualsIgnoringCase(text, "false")) return {Outcome::Converted, false};
      return {Outcome::Invalid};
    } else if constexpr (IsNumber<T> && std::is_integral_v<T>) {
      return ConvertInteger<T>(Trim(raw));
    } else if constexpr (IsNumber<T>) {
      return ConvertFloat<T>(Trim(raw));
    } else {
      return {Outcome::NoConversion};
    }
  }

  template <class T>
  static Conversion<T> ConvertInteger(std::string_view text) {
    bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
    uint64_t magnitude = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (text.empty() || error == std::errc::invalid_argument || end != text.data() + text.size()) {
      return {Outcome::Invalid};
    }
    if (error == std::errc::result_out_of_range) return {Outcome::Overflow};
    if (!negative) {
      if (!std::in_range<T>(magnitude)) return {Outcome::Overflow};
      return {Outcome::Converted, static_cast<T>(magnitude)};
    }
    if (magnitude == 0) return {Outcome::Converted, T{}};
    if constexpr (std::is_unsigned_v<T>) {
      return {Outcome::Overflow};
    } else {
      // |lowest| = max + 1, which a signed T cannot hold.
      const uint64_t lowestMagnitude = static_cast<uint64_t>(std::numeric_limits<T>::max()) + 1;
      if (magnitude > lowestMagnitude) return {Outcome::Overflow};
      return {Outcome::Converted, static_cast<T>(-static_cast<T>(magnitude - 1) - 1)};
    }
  }

  template <class T>
  static Conversion<T> ConvertFloat(std::string_view text) {
    if (text.starts_with('+')) {
      text.remove_prefix(1);
      if (text.starts_with('-')) return {Outcome::Invalid};
    }
    const char* last = text.data() + text.size();
    T value{};
    auto [end, error] = std::from_chars(text.data(), last, value);
    if (error == std::errc::invalid_argument || end != last) return {Outcome::Invalid};
    if (error != std::errc::result_out_of_range) return {Outcome::Converted, value};
    // Out of range is either too large (an overflow) or too close to zero,
    // which rounds to zero.
    long double wide = 0;
    bool tiny = std::from_chars(text.data(), last, wide).ec == std::errc() ? std::fabs(wide) < 1
                                                                          : HasNegativeExponent(text);
    if (!tiny) return {Outcome::Overflow};
    return {Outcome::Converted, text.starts_with('-') ? -T{} : T{}};
  }

  static bool HasNegativeExponent(std::string_view text) {
    auto e = text.find_first_of("eE");
    return e != std::string_view::npos && e + 1 < text.size() && text[e + 1] == '-';
  }
};

}  // namespace sdk
